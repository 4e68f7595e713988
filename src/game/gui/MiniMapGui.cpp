// MiniMapGui: the marker list from the quest stages, the map projection, the markers and edge
// arrows, the experience bar and the drawing of the map area.
#include "game/gui/MiniMapGui.h"

#include "engine/gfx/DXC_Gfx.h"
#include "game/ctrl/StoryVariable.h"
#include "game/objects/CreatureObj.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "world/WorldCtrl.h"

#include <algorithm>
#include <cmath>

// The panel starts closed; until it opens, Render only updates the level text and the experience
// bar.
MiniMapGui::MiniMapGui(bool createChildren) : GameGuiField("MiniMapGui", createChildren)
{
    SetName("MiniMapGui");
    AddChild(&m_LevelText);
    AddChild(&m_ExperienceBar);
    SetOpenState(false);
}

void MiniMapGui::SetCreature(CreatureObj* creature) { m_Creature = creature; }

CreatureObj* MiniMapGui::GetCreature() const { return dynamic_cast<CreatureObj*>(m_Creature.Get()); }

void MiniMapGui::RebuildMarkers()
{
    // The list is rebuilt from scratch on each call, so an object that no reached stage names any
    // more loses its marker; without an owner the list stays empty.
    m_Markers.clear();
    if (!m_Owner)
        return;
    WorldCtrl& world = m_Owner->GetWorld();
    SearchTree<StoryVariable>& stories = m_Owner->GetStories();
    stories.ResetWalk();
    while (StoryVariable* story = stories.GetNext()) {
        bool solved = false;
        const int32_t stage = story->GetQuestStage(false, solved);
        // A negative stage, or a null quest at that index, gives no markers for this story.
        const QuestInfo* quest = stage >= 0 ? story->quests.GetAt(stage) : nullptr;
        if (!quest)
            continue;
        for (const wString& worldID : quest->extraStrings) {  // the stage's world IDs
            const String id = worldID.ToNarrow();
            // start is the search cursor: each call resumes after the previous match, so the loop
            // visits every object with this world ID.
            int32_t start = 0;
            while (WorldElem* element = world.FindObjectByWorldID(id.c_str(), &start)) {
                // Each object gets one marker, even when several stages or stories name it.
                const bool marked = std::any_of(m_Markers.begin(), m_Markers.end(),
                                                [element](const SmartPtr<WorldElem>& m) { return m.Get() == element; });
                if (!marked)
                    m_Markers.emplace_back(element);
            }
        }
    }
}

bool MiniMapGui::WorldToMap(float x, float y, D3DXVECTOR2& out) const
{
    if (!m_Owner)
        return false;
    const float scaleX = m_Owner->GetMapScale(0);
    const float scaleY = m_Owner->GetMapScale(1);
    if (scaleX == 0.0f || scaleY == 0.0f)
        return false;  // a level without a map scale has no map to place anything on
    // Example: scales 2, origin (10, 5) and point (40, 30) give (10, 10); at camera angle 0 the
    // turn by -pi/2 sends (mx, my) to (my, -mx), so out is (10, -10).
    const float mx = x / scaleX - float(m_Owner->GetMapOrigin(0));
    const float my = y / scaleY - float(m_Owner->GetMapOrigin(1));
    const float a = -(m_Owner->GetWorld().GetCameraAngle() + kHalfPi);
    out.x = mx * std::cos(a) - my * std::sin(a);
    out.y = mx * std::sin(a) + my * std::cos(a);
    return true;
}

MiniMapGui::MarkerDraw MiniMapGui::DrawMarker(WorldElem* element, DXC_Texture& marker, DXC_Texture* arrow,
                                              uint32_t colour)
{
    MarkerDraw drawn;
    D3DXVECTOR2 map;
    if (!element || !g_Gfx || !m_Owner)
        return drawn;
    const D3DXVECTOR2 at = element->GetPos();
    if (!WorldToMap(at.x, at.y, map))
        return drawn;
    int32_t area[4];
    // The bounds come from the current viewport, which DrawMap narrows to the map area, and are
    // made relative to its centre: with the panel at (0, 0) the centre is (268, 131), left -128,
    // right 128, top -105, bottom 106.
    g_Gfx->GetViewportRect(area);
    const int32_t centreX = (area[0] + area[2]) / 2;
    const int32_t centreY = (area[1] + area[3]) / 2;
    float left = float(area[0] - centreX), top = float(area[1] - centreY);
    float right = float(area[2] - centreX), bottom = float(area[3] - centreY);
    if (arrow) {  // the arrow keeps the whole marker inside
        float width = 0.0f, height = 0.0f;
        // The marker's size, not the arrow's, trims the bounds: a 16-wide marker moves left and
        // right in to -120 and 120.
        marker.GetDrawSize(width, height);
        left += width / 2;
        right -= width / 2;
        top += height / 2;
        bottom -= height / 2;
    }
    // The offset is the main character's own map position: a marker is placed relative to him.
    const float x = float(int32_t(map.x - m_Owner->GetMapOffset(0)));
    const float y = float(int32_t(map.y - m_Owner->GetMapOffset(1)));
    // The test is half-open: a point exactly on right or bottom counts as outside.
    if (left <= x && x < right && top <= y && y < bottom) {
        drawn = {MarkerDraw::kMarker, x, y, 0.0f};
    } else if (arrow) {
        // The line from the centre to (x, y) against the edges top, right, bottom, left.
        const struct {
            float edge, along;
            bool vertical;
        } edges[] = {{top, y, true}, {right, x, false}, {bottom, y, true}, {left, x, false}};
        // This stays when no edge qualifies, and the marker is then drawn at its own place.
        drawn = {MarkerDraw::kMarker, x, y, 0.0f};
        // Seen from the centre (0, 0), t scales (x, y) onto an edge, and the first crossing inside
        // the other two bounds wins. Example: (300, 50) with right 120: top gives t < 0, right
        // gives t 0.4 and (120, 20), so the arrow sits there at atan2(50, 300) + pi/2.
        for (const auto& edge : edges) {
            // A zero component never reaches that pair of edges and would divide by zero.
            if (edge.along == 0.0f)
                continue;
            const float t = edge.edge / edge.along;
            if (t < 0.0f || t > 1.0f)
                continue;
            const float cx = t * x, cy = t * y;
            const bool onEdge = edge.vertical ? (left <= cx && cx <= right) : (top <= cy && cy <= bottom);
            if (onEdge) {
                drawn = {MarkerDraw::kArrow, cx, cy, std::atan2(y, x) + kHalfPi};
                break;
            }
        }
    } else {
        // Without an arrow an outside marker is not drawn, and kNothing keeps it out of the quest
        // marker count.
        return drawn;
    }
    // Adding the centre back turns the relative place into viewport coordinates.
    DrawPicture(drawn.kind == MarkerDraw::kArrow ? *arrow : marker, float(centreX) + drawn.x,
                float(centreY) + drawn.y, drawn.angle, colour);
    return drawn;
}

void MiniMapGui::Render()
{
    // The bar updates every frame, even while the map is closed or cannot be drawn.
    UpdateExperience();
    DXC_GuiTexField::Render();
    if (IsOpen() && g_Gfx && g_Gfx->HasDevice() && m_Owner && m_Pictures[kMap].IsValid())
        DrawMap();
}

void MiniMapGui::UpdateExperience()
{
    CreatureObj* creature = GetCreature();
    if (!creature || !m_Owner)
        return;  // the bar keeps its last value
    const int32_t level = creature->GetLevel();
    const float needed = m_Owner->GetExperienceForLevel(level);
    const float step = m_Owner->GetExperienceForLevel(level + 1) - needed;
    if (step != 0.0f)  // two levels needing the same experience leave the bar as it was
        m_ExperienceBar.SetFraction((float(creature->GetExperience()) - needed) / step);
    wString text;
    text.Format(u"%d", int(level));
    m_LevelText.SetText(text);
}

void MiniMapGui::DrawMap()
{
    int32_t saved[4];
    float depth[2];
    // The caller's viewport and depth range are restored at the end, so the clip to the map area
    // does not outlast the map.
    g_Gfx->GetViewportRect(saved);
    g_Gfx->GetViewportDepthRange(depth);
    int32_t x = 0, y = 0;
    GetAbsPos(x, y);
    g_Gfx->SetViewPort(x + kArea[0], y + kArea[1], x + kArea[2], y + kArea[3], depth[0], depth[1]);
    // These are integer halves in screen space: with the panel at (0, 0) the centre is (268, 131).
    const float centreX = float((2 * x + kArea[0] + kArea[2]) / 2);
    const float centreY = float((2 * y + kArea[1] + kArea[3]) / 2);
    const float camera = m_Owner->GetWorld().GetCameraAngle();

    // The main character's map position (and with it the offset of every marker) follows him.
    if (WorldElem* hero = m_Owner->GetMainChar()) {
        const D3DXVECTOR2 at = hero->GetPos();
        m_Owner->SetMainCharMapPos(at.x, at.y);
    }
    float width = 0.0f, height = 0.0f;
    m_Pictures[kMap].GetDrawSize(width, height);
    const float a = -camera - kHalfPi;
    // The vector from the main character's map position to the picture's centre is turned and
    // added to the area centre, which puts his map position at the area centre.
    const float px = width / 2 - m_Owner->GetMainCharMapPos(0);
    const float py = height / 2 - m_Owner->GetMainCharMapPos(1);
    DrawPicture(m_Pictures[kMap], centreX + px * std::cos(a) - py * std::sin(a),
                centreY + px * std::sin(a) + py * std::cos(a), a, kWhite, true);

    // The draw order is map, quest markers, player markers, frame, then the own arrow on top.
    DrawQuestMarkers();
    DrawPlayerMarkers();
    if (m_Pictures[kFrame].IsValid()) {
        const int32_t rect[4] = {x + kArea[0], y + kArea[1], x + kArea[2], y + kArea[3]};
        DrawStretched(g_Gfx, m_Pictures[kFrame], rect, kWhite);
    }
    if (WorldElem* hero = m_Owner->GetMainChar())
        DrawPicture(m_Pictures[kOwnArrow], centreX, centreY, hero->GetAngle() + camera + kHalfPi, kWhite);
    g_Gfx->SetViewPort(saved[0], saved[1], saved[2], saved[3], depth[0], depth[1]);
}

void MiniMapGui::DrawQuestMarkers()
{
    m_QuestMarkersDrawn = 0;
    for (const SmartPtr<WorldElem>& marker : m_Markers) {
        WorldElem* element = marker.Get();
        if (!element) {
            RebuildMarkers();  // the list changed under the loop: the rest waits for the next frame
            return;
        }
        if (!m_Pictures[kQuestMarker].IsValid())
            continue;
        auto* creature = dynamic_cast<CreatureObj*>(element);
        const uint32_t colour = creature ? creature->GetTintColour() : kWhite;
        // Quest markers get no arrow, so only those inside the area are counted; a creature gives
        // its tint colour, anything else white.
        if (DrawMarker(element, m_Pictures[kQuestMarker], nullptr, colour).kind != MarkerDraw::kNothing)
            m_QuestMarkersDrawn++;
    }
}

void MiniMapGui::DrawPlayerMarkers()
{
    // Only a network game shows other players; the main character and empty slots are skipped.
    if (!m_Owner->IsMultiplayerGame())
        return;
    WorldElem* hero = m_Owner->GetMainChar();
    const int32_t players = m_Owner->GetNumPlayers();
    for (int32_t n = 0; n < players; n++) {
        WorldElem* player = m_Owner->GetPlayerCharacter(n);
        if (player && player != hero)
            DrawMarker(player, m_Pictures[kPlayerMarker], &m_Pictures[kPlayerArrow], kWhite);
    }
}

void MiniMapGui::DrawPicture(DXC_Texture& picture, float x, float y, float angle, uint32_t colour, bool clamp)
{
    // An invalid picture draws nothing, so a missing marker or arrow texture is skipped quietly.
    if (!picture.IsValid())
        return;
    float width = 0.0f, height = 0.0f;
    picture.GetDrawSize(width, height);
    picture.hotSpotX = width / 2;  // every picture of the map turns about its centre
    picture.hotSpotY = height / 2;
    if (clamp)
        picture.SetWrap(0);  // the map's edge pixels run on instead of the map repeating
    g_Gfx->SetMaterialStages(&picture, -1);
    g_Gfx->DrawTexture(x, y, colour, angle, 1.0f, 0.0f);
}
