// ChatGui: the overlay's rebuild and slide, the active history with its input line, and sending.
#include "game/gui/ChatGui.h"

#include "engine/gfx/DXC_Font.h"
#include "engine/gfx/DXC_Gfx.h"
#include "scifi/ctrl/SciFiGameCtrl.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Stored in lastFirstShown, it makes the next inactive frame see a change, since firstShown is
// never negative, and so forces a rebuild.
constexpr int32_t kForceRebuild = -1;  // never a first shown index

}  // namespace

ChatGui::ChatGui(bool createChildren) : GameGuiField("ChatGui", createChildren)
{
    SetName("ChatGui");
    SetDragMode(kDragNever);
    AddChild(&viewer);
    AddChild(&input);
    input.SetOpenState(false);
}

// The children are removed in the reverse order they were added, before the member widgets
// themselves are destroyed.
ChatGui::~ChatGui()
{
    RemoveChild(&input);
    RemoveChild(&viewer);
}

// E.g. sender "Player2" and text "hi" give "Player2: hi".
void ChatGui::AddMessageLine(const wString& sender, const wString& text)
{
    if (sender.IsEmpty())
        viewer.AddLine(text);
    else if (text.IsEmpty())
        viewer.AddLine(sender);
    else
        viewer.AddLine(sender + wString(u": ") + text);
}

// Every call in Render passes false, so the viewer grows to its whole text there; scrolling to the
// bar's maximum keeps the newest line at the bottom.
void ChatGui::LayoutViewer(bool limit)
{
    if (viewer.IsChanged())
        viewer.Layout();
    viewer.FitHeight(0, 0, limit ? Base() - viewerMargin : INT_MAX);
    int32_t inputX, inputY, width, height;
    input.GetPos(inputX, inputY);
    viewer.GetSize(width, height);
    viewer.SetPos(inputX, Base() - height);
    const float end = viewer.GetScrollBar().GetMax();
    viewer.ScrollTo(0.0f, end, end);
}

// The height of the glyph 'A' in the current font; 0 without graphics or a font.
int32_t ChatGui::DefaultLineHeight() const
{
    DXC_Font* font = gfx ? gfx->GetFont() : nullptr;
    return font ? int32_t(font->GetGlyphHeight(font->GlyphOf(u'A'))) : 0;
}

void ChatGui::Render()
{
    // Without a SciFiGameCtrl there is no chat list, so only the frame is drawn.
    auto* ctrl = dynamic_cast<SciFiGameCtrl*>(g_GameCtrl);
    if (!ctrl) {
        DXC_GuiTexFieldEx::Render();
        return;
    }
    const double now = ctrl->GetRealTime();
    const int32_t count = ctrl->GetNumChatMessages();
    int32_t x, y;
    GetPos(x, y);
    if (!m_Active) {
        if (wasActive) {
            lastFirstShown = kForceRebuild;  // the viewer holds the whole history
            input.SetOpenState(false);
        }
        // A message older than 3.5 seconds has left the overlay, e.g. now 10.0 gives threshold
        // 6.5, and a message at 6.4 is skipped.
        const double threshold = now - kShowSeconds - kSlideSeconds;
        firstShown = std::min(firstShown, count);  // the list drops its oldest lines when full
        while (firstShown < count && ctrl->GetChatMessage(firstShown)->time <= threshold)
            ++firstShown;
        if (firstShown != lastFirstShown || count != lastCount) {
            viewer.Reset();
            lastFirstShown = firstShown;
            lastCount = count;
            // At most the six newest messages are shown, e.g. count 10 and firstShown 2 start at
            // message 4.
            const int32_t from = std::max(firstShown, count - kOverlayLines);
            for (int32_t i = from; i < count; ++i) {
                const GameNetworkNode::ChatMessage* message = ctrl->GetChatMessage(i);
                AddMessageLine(message->sender, message->text);
                // The first line is laid out alone to measure its height, less one pixel, which is
                // the distance it slides.
                if (i == from) {
                    viewer.Layout();
                    const DXC_GuiTextEntry* first = viewer.GetEntry(0);
                    firstLineHeight = (first ? int32_t(first->height) : 0) - 1;
                }
            }
            LayoutViewer(false);
            // The moment the overlay emptied starts the slide of the empty overlay.
            if (firstShown == count)
                lastRebuild = now;
        }
        if (firstShown < count) {
            const double f = std::min(1.0, ctrl->GetChatMessage(firstShown)->time - threshold);
            int32_t width, viewerHeight;
            viewer.GetSize(width, viewerHeight);
            const int32_t h = firstLineHeight;
            SetPos(x, int32_t(double(viewerHeight - h) + f * double(h)) - inactiveBase);
        } else {
            const double f = std::min(1.0, now - lastRebuild);
            SetPos(x, -(int32_t(double(DefaultLineHeight()) * f) + inactiveBase));
        }
    } else {
        // On entering active mode the viewer is emptied and lastCount set to 0, so the loop below
        // refills the whole history, and the input line opens.
        if (!wasActive) {
            viewer.Reset();
            lastCount = 0;
            SetPos(x, -activeBase);
            input.SetOpenState(true);
            input.SetFocus(false);
            input.Reset(false);
        }
        // The clamp covers a list that dropped lines; after it, only messages not yet added are
        // appended.
        lastCount = std::min(lastCount, count);
        for (int32_t i = lastCount; i < count; ++i) {
            const GameNetworkNode::ChatMessage* message = ctrl->GetChatMessage(i);
            AddMessageLine(message->sender, message->text);
        }
        lastCount = count;
        LayoutViewer(false);
    }
    // Recorded after both branches so the next frame can tell that the mode changed.
    wasActive = m_Active;
    // Result 1 sends the typed line and clears the input; -1 clears it; any other result leaves
    // the input as it is.
    switch (input.GetResult()) {
    case 1:
        ctrl->SendChatLine(input.GetText());
        input.Reset(false);
        break;
    case -1:
        input.Reset(false);  // Escape never sends
        break;
    default:
        break;
    }
    DXC_GuiTexFieldEx::Render();
}
