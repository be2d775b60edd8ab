#include "Iconv.h"

#include <cerrno>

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
    char *source = const_cast<char *>(in.data());
    size_t left = in.size();
    while (left > 0) {
        const size_t used = out->size();
        // Two bytes out for each byte in covers GBK to UTF-8 and back.
        out->resize(used + left * 2 + 16);
        char *target = out->data() + used;
        size_t room = out->size() - used;
        const size_t done = iconv(m_cd, &source, &left, &target, &room);
        out->resize(out->size() - room);
        if (done == size_t(-1) && errno != E2BIG)
            return false;
    }
    return true;
}
