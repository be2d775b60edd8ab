#pragma once

#include <string>
#include <string_view>

#include <iconv.h>

// glibc's iconv between two encodings, for the bare works: the floor a decode or
// an encode of the program is measured against.
class Iconv
{
public:
    Iconv(const char *to, const char *from);
    ~Iconv();
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    // Appends the converted bytes to out; false at an invalid or cut-off sequence.
    bool convert(std::string_view in, std::string *out);

private:
    iconv_t m_cd;
};
