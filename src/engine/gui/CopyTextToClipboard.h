// CopyTextToClipboard: an 8-bit text onto the program's clipboard as plain text, replacing what
// was there. No step reports a failure.
#pragma once

// The text up to its terminator; null puts an empty text there.
void CopyTextToClipboard(const char* text);
