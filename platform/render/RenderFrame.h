#pragma once
// What the game hands the render device for one drawn frame. The device only reads it. The game
// refills it every frame: clear() keeps every array's storage, so steady-state frames allocate
// nothing. Pointers (meshes, materials, textures, fonts) must stay alive until draw() returns.
#include "platform/render/CameraMath.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ir {

enum class ClearMode { Skybox, SolidColor, DepthOnly, Nothing };

// Cameras draw in list order (the game adds them in depth order, lowest first).
struct FrameCamera {
    glm::mat4 view{1.0f};  // viewMatrix(cameraWorld)
    glm::mat4 projection{1.0f};
    Viewport viewport;
    ClearMode clear = ClearMode::Skybox;
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t layerMask = 0xFFFFFFFFu;  // draws items whose layerBit is in the mask
    bool orthographic = false;              // orthographic cameras draw no fog
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 world{1.0f};
    std::uint32_t layerBit = 1;
    bool hasColor = false;  // when set, `color` replaces the material's main colour
    glm::vec4 color{1.0f};
};

struct DirectionalLight {
    glm::vec3 direction{0.3f, -1.0f, 0.4f};  // the way the light travels, world space
    glm::vec3 color{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f;
    bool enabled = true;
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct Fog {
    bool enabled = false;
    FogMode mode = FogMode::Linear;
    glm::vec3 color{0.62f, 0.70f, 0.80f};
    float start = 30.0f, end = 300.0f;  // linear, world units from the camera
    float density = 0.01f;              // exponential modes
};

struct Environment {
    DirectionalLight light;
    glm::vec3 ambient{0.35f, 0.37f, 0.42f};
    Fog fog;
    float haloStrength = 0.5f;  // glow around the sun in skybox-cleared cameras, 0..1
    // Skybox clear: a gradient from bottom through horizon to top. With fog on, the horizon is
    // the fog colour so the ground fades into the sky.
    glm::vec3 skyTop{0.25f, 0.45f, 0.78f};
    glm::vec3 skyHorizon{0.70f, 0.80f, 0.90f};
    glm::vec3 skyBottom{0.35f, 0.35f, 0.38f};
};

struct Particle {
    glm::vec3 position{0.0f};  // world
    float size = 1.0f;         // world units across
    glm::vec4 color{1.0f};
};

// Particles [first, first + count) of RenderFrame::particles, drawn as camera-facing quads with
// the material's texture, in list order (sort them when the blend needs it).
struct ParticleBatch {
    const Material* material = nullptr;
    std::uint32_t layerBit = 1;
    std::uint32_t first = 0, count = 0;
};

// A text in the world: laid out in the item's xy plane (see Font), drawn with the font atlas,
// blended and depth tested like other transparent items.
struct TextItem {
    const Font* font = nullptr;
    std::uint32_t textOffset = 0, textLength = 0;  // in RenderFrame::textPool
    glm::mat4 world{1.0f};
    TextStyle style;  // size in world units
    glm::vec4 color{1.0f};
    std::uint32_t layerBit = 1;
};

// GUI rectangles are in screen pixels with the origin at the TOP left, as immediate-mode GUIs
// use them. uv rects are in texture space (origin bottom left).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

enum class GuiKind { Texture, Box, Text };

struct GuiItem {
    GuiKind kind = GuiKind::Box;
    int depth = 0;  // lower depth draws on top; equal depths keep list order
    Rect rect;
    glm::vec4 color{1.0f};  // texture tint, box fill or text colour
    const Texture* texture = nullptr;
    Rect uv{0, 0, 1, 1};
    glm::vec4 borderColor{0.0f};
    float borderWidth = 0;  // pixels, drawn inside the rect
    const Font* font = nullptr;
    std::uint32_t textOffset = 0, textLength = 0;
    TextStyle style;  // size in pixels; the anchor places the text block in the rect
};

class RenderFrame {
  public:
    std::vector<FrameCamera> cameras;
    std::vector<DrawItem> items;
    Environment environment;
    std::vector<Particle> particles;
    std::vector<ParticleBatch> particleBatches;
    std::vector<TextItem> texts;
    std::vector<GuiItem> gui;
    std::string textPool;  // the characters of every text item, back to back

    // Empties every list (keeping storage); the environment stays as it is.
    void clear();

    DrawItem& addDraw(const Mesh& mesh, const Material& material, const glm::mat4& world,
                      std::uint32_t layerBit = 1);
    // Starts a batch; addParticle() appends to the latest batch.
    ParticleBatch& beginParticles(const Material& material, std::uint32_t layerBit = 1);
    void addParticle(glm::vec3 position, float size, glm::vec4 color);
    TextItem& addText(const Font& font, std::string_view text, const glm::mat4& world,
                      const TextStyle& style, glm::vec4 color, std::uint32_t layerBit = 1);
    GuiItem& addGuiTexture(const Texture& texture, Rect rect, glm::vec4 color = glm::vec4(1),
                           Rect uv = {0, 0, 1, 1}, int depth = 0);
    GuiItem& addGuiBox(Rect rect, glm::vec4 fill, glm::vec4 border = glm::vec4(0),
                       float borderWidth = 0, int depth = 0);
    GuiItem& addGuiText(const Font& font, std::string_view text, Rect rect, const TextStyle& style,
                        glm::vec4 color, int depth = 0);

    std::string_view text(std::uint32_t offset, std::uint32_t length) const;

  private:
    std::uint32_t pushText(std::string_view text);
};

}  // namespace ir
