/*
 * Finds the source text of a layout by name. loadLayout hands the name to the registered loader
 * when there is one and reads the Qt resources otherwise; the registered function sits in one
 * static object shared by the whole process.
 */
#include "runtime/report/loader.h"

#include <QFile>

namespace rt {

namespace {

std::optional<std::string> resourceLayout(std::string_view name) {
    // Only plain layout names reach the resource tree.
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':') return std::nullopt;
    QFile f(QStringLiteral(":/layouts/") + QString::fromUtf8(name.data(), static_cast<int>(name.size())) +
            QStringLiteral(".srd"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

LayoutLoader &currentLoader() {
    static LayoutLoader loader;
    return loader;
}

} // namespace

void setLayoutLoader(LayoutLoader loader) { currentLoader() = std::move(loader); }

std::optional<std::string> loadLayout(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // A registered loader replaces the default entirely: its nullopt is final.
    if (currentLoader()) return currentLoader()(name);
    return resourceLayout(name);
}

} // namespace rt
