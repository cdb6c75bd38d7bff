/*
 * Cuts a command line into tokens in place, without copying, and turns the one after the program's
 * name into a block size. ParameterZero reads two tokens through one cursor, and BlockSizeFor
 * looks the second up in helperSizes. For "Vesk.exe" /512 that gives 512 << 20 = 536870912 bytes.
 */
#include "helper/command_line.h"

#include "helper/helper_sizes.h"

bool NextCommandToken(const char** cursor, CommandToken* token) {
  const char* s = *cursor;
  while (*s == ' ') s++;
  if (*s == 0) {
    *cursor = s;
    return false;
  }
  if (*s == '"') {
    const char* start = ++s;
    while (*s != 0 && *s != '"') s++;
    token->text = start;
    token->length = (size_t)(s - start);
    if (*s == '"') s++;  // whatever follows the closing quote begins the next token
  } else {
    const char* start = s;
    while (*s != 0 && *s != ' ') s++;
    token->text = start;
    token->length = (size_t)(s - start);
  }
  *cursor = s;
  return true;
}

CommandToken ParameterZero(const char* commandLine) {
  CommandToken token = {"", 0};
  if (!commandLine) return token;
  const char* cursor = commandLine;
  CommandToken programName;
  if (!NextCommandToken(&cursor, &programName) || !NextCommandToken(&cursor, &token))
    token = {"", 0};
  return token;
}

static bool TokenIs(CommandToken token, const char* text) {
  size_t i = 0;
  for (; i < token.length; i++) {
    // Testing for the end of text first keeps a longer token from reading past it: /5120 fails at
    // its fifth character.
    if (text[i] == 0 || token.text[i] != text[i]) return false;
  }
  return text[i] == 0;
}

size_t BlockSizeFor(CommandToken parameter) {
  for (const HelperSize& size : helperSizes) {  // the first match wins
    if (TokenIs(parameter, size.parameter)) return size.megabytes << 20;
  }
  return 0;
}
