#pragma once

#include "support/TestInstallation.h"

#include <optional>

// What a test on an installation starts and ends with. begin() makes a fresh copy of the
// installation, opens its main data module unless told not to, and answers message boxes
// headless; end() empties every holder of registered handlers, then drops the copy and its
// data module. A test class holds one, calls begin() in init() and end() in cleanup() after
// deleting its own windows; a test function may hold one of its own, ended when it goes.
class TestFixture
{
public:
    enum Data { OpenData, NoData };

    TestFixture() = default;
    ~TestFixture() { end(); }
    TestFixture(const TestFixture &) = delete;
    TestFixture &operator=(const TestFixture &) = delete;

    // False when the copy or its data module could not be made; a fixture begun
    // before is ended first.
    [[nodiscard]] bool begin(Data data = OpenData);
    void end();

    TestInstallation &installation() { return *m_installation; }
    const TestInstallation &installation() const { return *m_installation; }

private:
    std::optional<TestInstallation> m_installation;
};
