#pragma once
// GBK exists only at the edges: files, XML pages, query values. Inside, text is UTF-8.
// GB18030 is a superset of GBK, so it is used both ways: a rare character never fails a whole text.

#include <string>
#include <string_view>

namespace tb::base {

// UTF-8 text to GB18030 bytes. Invalid UTF-8 sequences become "?".
std::string toGbk(std::string_view utf8);

// As toGbk, appending to `out`: a long text written in parts needs no joined copy.
void appendGbk(std::string_view utf8, std::string& out);

// GB18030 bytes to UTF-8. Bytes that form no character become U+FFFD; NUL bytes are kept.
std::string fromGbk(std::string_view gbk);

}  // namespace tb::base
