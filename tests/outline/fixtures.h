#pragma once
// Exported entry sources for the outline tests, written as PowerBuilder
// exports them: version 5 ("int X=28", "on clicked;" ... "end on") and later
// versions ("integer x = 28", "event clicked;" ... "end event"). Lines end
// with CR LF.
#include <initializer_list>
#include <string>
#include <string_view>

namespace vxtest {

// The lines joined, each ended by CR LF.
std::string crlf(std::initializer_list<std::string_view> lines);

enum class Style { V5, Later };

std::string appSource(Style style);
std::string windowSource(Style style);
std::string userObjectSource(Style style);
// m_main > m_file > m_export > m_pdf > m_pdf_a4: four levels below the menu.
std::string menuSource(Style style);

// A window of `controls` command buttons, each with a Clicked script of
// `lines` lines, and an open script of `lines` lines; about
// controls * (lines * 40 + 300) bytes.
std::string bigWindow(int controls, int lines, Style style);
// About `bytes` of window source made of bigWindow's controls.
std::string windowOfSize(std::size_t bytes);

} // namespace vxtest
