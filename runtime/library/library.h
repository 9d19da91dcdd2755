#pragma once
// The platform's library services: the directory of a PowerBuilder library
// (PBL) and the export of one entry's source, read from the file itself.
//
// Library paths come as the user or pb.ini gave them, Windows forms included
// ("c:\apps\SALES.PBL"); they go through the path mapping of runtime/files.
// A library's directory is read once and kept in memory while the file's
// size and modification time on disk stay the same, so asking for each entry
// type in turn does not read it again; an export reads only the entry's own
// blocks, from the file kept mapped.
//
// A library that is missing, not a library, of the later Unicode format or
// damaged gives "" and LibraryError() tells why.
#include <string>
#include <string_view>

namespace rt {

// One line per source entry of the entry type (1 Application ... 10 Window),
// in name order: the entry name without its extension, TAB, the modification
// date-time in local time as "yyyy-mm-dd hh:mm:ss", TAB, the comment, TAB, LF.
// A TAB, CR or LF in a comment is written as a blank. An entry whose comment
// cannot be read for damage is still listed, with an empty comment, and
// LibraryError() reports the damage; damage past the comment shows at export.
std::string LibraryDirectory(std::string_view path, int type);

// The stored source of an entry exactly, byte for byte; the export type is
// the entry type minus 1 (0 Application ... 9 Window) and picks the entry's
// extension. "" when the entry is not there or cannot be read whole.
std::string LibraryExport(std::string_view path, std::string_view entry, int exportType);

// Why the last call of this thread answered "" or a damaged listing; empty
// after a success. One of "library not found", "library cannot be opened",
// "not a PowerBuilder library", "library format not supported",
// "library damaged at offset N" (N counting bytes from 0) and
// "entry not found".
std::string LibraryError();

// Lets go of every library held in memory and unmaps its file; the next
// call reads from disk.
void forgetLibraries();

} // namespace rt
