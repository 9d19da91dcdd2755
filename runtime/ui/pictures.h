#pragma once
// Pictures: the platform's stock pictures ("Print!", "Library!", ...), drawn
// by the runtime itself, and picture files or Qt resources by name.
#include <QIcon>
#include <QPixmap>

#include <string_view>

namespace rt {

// A stock picture name ends in "!"; names match without regard to case. An
// unknown stock name gives a plain placeholder, never a null icon.
bool isStockPicture(std::string_view name);
QIcon stockIcon(std::string_view name);
QPixmap stockPixmap(std::string_view name, int size);

// A stock picture, a Qt resource (":/...") or a file (through the path
// mapping); a null pixmap when nothing of that name exists.
QPixmap loadPicture(std::string_view name, int stockSize = 32);

} // namespace rt
