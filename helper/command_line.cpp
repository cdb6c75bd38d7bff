#include "helper/command_line.h"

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
    if (text[i] == 0 || token.text[i] != text[i]) return false;
  }
  return text[i] == 0;
}

size_t BlockSizeFor(CommandToken parameter) {
  // tested in this order; the first match wins
  static const struct {
    const char* text;
    size_t bytes;
  } sizes[] = {{"/128", 0x8000000}, {"/256", 0x10000000}, {"/512", 0x20000000}};
  for (const auto& size : sizes) {
    if (TokenIs(parameter, size.text)) return size.bytes;
  }
  return 0;
}
