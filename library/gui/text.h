#pragma once
// The text copies of the framework's dialogs.

#include <cstddef>

// A copy of text in a new[] block; null for null text or without memory.
char *DuplicateText(const char *text);
// Copies text into buffer of size bytes, cut to fit and always terminated.
void CopyTextInto(char *buffer, size_t size, const char *text);
