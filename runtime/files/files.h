#pragma once
// Line-mode files and the path mapping of the platform's file functions.
//
// Every name goes through the path mapping (see path.h), so Windows forms
// such as "c:\apps\SALES.PBL" find their file.
#include <string>
#include <string_view>

namespace rt {

enum class FileMode { Read, Write };
enum class WriteMode { Append, Replace };

bool FileExists(std::string_view name);

// Opens a text file in line mode; answers a handle greater than 0, or -1.
// Writing appends by default; Replace empties the file first. A file opened
// for writing is created when missing.
int FileOpen(std::string_view name, FileMode mode = FileMode::Read, WriteMode write = WriteMode::Append);
// The next line without its line end (CR LF, or LF alone) and its length in
// bytes (0 for an empty line); -100 at the end of the file, -1 on an error.
int FileRead(int handle, std::string &line);
// Writes the text followed by CR LF; answers the bytes written or -1.
int FileWrite(int handle, std::string_view text);
// Closes the file; 1, or -1 for a handle that is not open (harmless).
int FileClose(int handle);

} // namespace rt
