// MiniMapGui: the HUD's mini-map: the level's map picture turned with the camera and centred on
// the main character, markers on the objects the current quests point at, the other players of a
// network game (as arrows on the edge when they are off the map) and the main character's arrow;
// the panel also carries the main character's level and experience bar. On the dedicated server
// it is made and never drawn.
#pragma once
#include "base/SmartPtr.h"
#include "engine/gfx/DXC_Texture.h"
#include "engine/gui/DXC_GuiProgressBar.h"
#include "engine/gui/DXC_GuiTexField.h"
#include "engine/gui/DXC_GuiText.h"
#include "game/gui/GameGuiField.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <vector>

class CreatureObj;
class SciFiGameCtrl;

class MiniMapGui : public GameGuiField, public DXC_GuiTexField {
public:
    enum Picture : int32_t { kMap, kFrame, kQuestMarker, kPlayerMarker, kPlayerArrow, kOwnArrow, kFurther, kPictures };
    // The map area inside the panel: left, top, right, bottom.
    static constexpr int32_t kArea[4] = {140, 26, 396, 237};
    static constexpr int32_t kPanelSize[2] = {400, 250};  // holds the area with its frame
    static constexpr float kHalfPi = 1.5707964f;

    // What DrawMarker drew, relative to the area's centre (the map offset not yet taken off).
    struct MarkerDraw {
        enum Kind : int32_t { kNothing, kMarker, kArrow };
        Kind kind = kNothing;
        float x = 0.0f;
        float y = 0.0f;
        float angle = 0.0f;
    };

    explicit MiniMapGui(bool createChildren = true);

    void SetOwner(SciFiGameCtrl* owner) { m_Owner = owner; }
    void SetCreature(CreatureObj* creature);
    CreatureObj* GetCreature() const;

    // Every object that a story's reached quest stage names by world ID gets one marker.
    void RebuildMarkers();
    int32_t GetMarkerCount() const { return int32_t(m_Markers.size()); }
    WorldElem* GetMarker(int32_t index) const { return m_Markers[size_t(index)].Get(); }
    // The quest markers drawn by the last frame's marker pass.
    int32_t GetQuestMarkersDrawn() const { return m_QuestMarkersDrawn; }

    // The map position of a world point, turned with the camera; false (nothing to draw) while
    // the level has no map scale.
    bool WorldToMap(float x, float y, D3DXVECTOR2& out) const;
    // One marker in the current viewport (the map area): at its place when inside, else with an
    // arrow picture as that arrow where the line from the centre leaves the area.
    MarkerDraw DrawMarker(WorldElem* element, DXC_Texture& marker, DXC_Texture* arrow, uint32_t colour);

    void Render() override;

    DXC_Texture& GetPicture(int32_t which) { return m_Pictures[which]; }
    DXC_GuiText& GetLevelText() { return m_LevelText; }
    DXC_GuiProgressBar& GetExperienceBar() { return m_ExperienceBar; }

private:
    void UpdateExperience();
    void DrawMap();
    void DrawQuestMarkers();
    void DrawPlayerMarkers();
    void DrawPicture(DXC_Texture& picture, float x, float y, float angle, uint32_t colour, bool clamp = false);

    DXC_Texture m_Pictures[kPictures];
    std::vector<SmartPtr<WorldElem>> m_Markers;
    SmartPtr<WorldElem> m_Creature;
    DXC_GuiText m_LevelText;
    DXC_GuiProgressBar m_ExperienceBar;
    int32_t m_QuestMarkersDrawn = 0;
    SciFiGameCtrl* m_Owner = nullptr;
};
