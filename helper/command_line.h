// Splits a command line the way Vesk reads it. Free of Windows headers and of any runtime call,
// because Vesk links no C runtime but memset.
#pragma once
#include <stddef.h>

// One token: `length` bytes at `text`, which points into the command line (not terminated there).
struct CommandToken {
  const char* text;
  size_t length;
};

// Reads the token at or after *cursor and moves *cursor past it. Returns false when only spaces
// are left. Spaces (0x20) separate tokens; a token that begins with a double quote runs to the
// next double quote (or the end) and leaves both quotes out.
bool NextCommandToken(const char** cursor, CommandToken* token);

// The token after the program's name, or an empty token when there is none.
CommandToken ParameterZero(const char* commandLine);

// The block size in bytes that a size parameter asks for (helper_sizes.h), compared byte for byte
// over the whole token; 0 for anything else.
size_t BlockSizeFor(CommandToken parameter);
