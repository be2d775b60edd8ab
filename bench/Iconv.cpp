#include "Iconv.h"

#include <memory>

Iconv::Iconv(const char *to, const char *from)
    : m_cd(iconv_open(to, from))
{}

Iconv::~Iconv()
{
    if (m_cd != iconv_t(-1))
        iconv_close(m_cd);
}

bool Iconv::convert(std::string_view in, std::string *out)
{
    if (m_cd == iconv_t(-1))
        return false;
    // Two bytes out for each byte in covers GBK to UTF-8 and back; an uncleared
    // buffer, so that the floor pays for no filling.
    const size_t room = in.size() * 2 + 16;
    const std::unique_ptr<char[]> buffer(new char[room]);
    char *source = const_cast<char *>(in.data());
    size_t left = in.size();
    char *target = buffer.get();
    size_t free = room;
    const size_t done = iconv(m_cd, &source, &left, &target, &free);
    out->append(buffer.get(), room - free);
    return done != size_t(-1) && left == 0;
}
