#pragma once

#include "data/WorkerConnection.h"

// While it lives, the data functions called on the creating thread use that
// thread's own connection of the worker connection, never the main one (a
// connection belongs to the thread that opened it). Its end closes the
// thread's connection.
class ThreadDataConnection
{
public:
    explicit ThreadDataConnection(const WorkerConnection &connection);
    ~ThreadDataConnection();
    ThreadDataConnection(const ThreadDataConnection &) = delete;
    ThreadDataConnection &operator=(const ThreadDataConnection &) = delete;
};
