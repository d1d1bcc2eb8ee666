/*
 * Works through byte texts by length, testing against ASCII values directly, so the locale plays
 * no part and UTF-8 multibyte characters stay intact.
 */
#include "platform/kit/text.h"

namespace kit {

void UpperCaseText(char* text, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

void LowerCaseText(char* text, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i)
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
}

std::size_t SkipLeadingBlanks(std::string_view text) {
  // The loop tests the bound before the byte, so an empty text is never read.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\0')) ++i;
  return i;
}

}  // namespace kit
