// CopyTextToClipboard: the clipboard emptied, then the text put on it whole.
#include "engine/gui/CopyTextToClipboard.h"

#include "platform/Clipboard.h"

#include <string>

void CopyTextToClipboard(const char* text)
{
    Platform::EmptyClipboard();
    Platform::SetClipboardTextNarrow(std::string(text ? text : ""));
}
