/*
 * Draws a frame description with OpenGL: texts are laid out once, then each camera clears, culls,
 * sorts and draws its part of the surface, and the GUI goes on top. Meshes and textures are
 * uploaded when first needed, cached by id and sent again when their version changes. Most state
 * changes go through a cached copy of GL's state, which resetState brings in line at the start of
 * a frame, so code that binds directly must keep that copy in step. Released resources are only
 * queued, and deleted at the next draw or on destruction.
 */
#include "platform/backends/gl/GlRenderDevice.h"

#include "platform/backends/gl/GlShaders.h"
#include "platform/runtime/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace ir {

namespace {

// ---- GPU-side layouts ---------------------------------------------------------------------

struct Instance {
    // The four matrix columns feed attributes 4 to 7 and the colour feeds attribute 8;
    // pointInstances works out its offsets from this layout.
    glm::mat4 model;
    glm::vec4 color;
};
static_assert(sizeof(Instance) == 80, "instance attributes assume a packed mat4 + vec4");
static_assert(sizeof(Particle) == 32, "particles are uploaded as they are in the frame");

// Text and GUI vertices: written every frame, one interleaved buffer each.
struct DynVertex {
    glm::vec3 pos;
    glm::vec2 uv;
    glm::vec4 color;
};
static_assert(sizeof(DynVertex) == 36, "dynamic vertex layout");

// A mat4 attribute takes one location per column, so kLocModel covers 4 to 7 and the instance
// colour follows at 8. The shaders must declare the same locations.
constexpr GLuint kLocPos = 0, kLocNormal = 1, kLocUv = 2, kLocColor = 3, kLocModel = 4,
                 kLocInstanceColor = 8;

// Every uniform a program may have, by its name in the shaders ("u" + the entry). A program
// looks each one up once when it links; one its shaders lack stays -1, which GL ignores.
// clang-format off
#define IR_GL_UNIFORMS(X)                                                                \
    X(ViewProj) X(View) X(Proj) X(CamPos) X(LightDir) X(LightColor) X(Ambient)           \
    X(ColorMul) X(MainST) X(SubST) X(Spec) X(Emission) X(FogColor) X(Fog) X(SubColor)    \
    X(Blend)                                                                             \
    X(InvViewProj) X(Top) X(Horizon) X(Bottom) X(SunDir) X(SunColor) X(Halo)             \
    X(MainTex) X(SubTex)
// clang-format on

enum class Uniform : std::uint8_t {
#define IR_GL_UNIFORM_ENTRY(n) n,
    IR_GL_UNIFORMS(IR_GL_UNIFORM_ENTRY)
#undef IR_GL_UNIFORM_ENTRY
        Count
};

// Made from the same list as the enum, so entry i names the uniform whose enum value is i:
// ViewProj becomes "uViewProj". A new uniform therefore needs one entry in the list and nothing
// here.
constexpr std::array<const char*, static_cast<std::size_t>(Uniform::Count)> kUniformNames = {
#define IR_GL_UNIFORM_NAME(n) "u" #n,
    IR_GL_UNIFORMS(IR_GL_UNIFORM_NAME)
#undef IR_GL_UNIFORM_NAME
};

// An id of 0 means not built yet or failed. GL keeps uniform values in the program object while
// other programs are in use, which is why each Program remembers the camera and the material
// parameters it was last given.
struct Program {
    std::string name;
    GLuint id = 0;
    // Filled with -1 because 0 is a valid uniform location.
    std::array<GLint, kUniformNames.size()> locations = [] {
        std::array<GLint, kUniformNames.size()> none;
        none.fill(-1);
        return none;
    }();
    const MaterialParams* lastParams = nullptr;  // skips re-sending a material's uniforms
    std::uint32_t camera = 0;                    // the camera whose uniforms it holds
    bool tried = false;                          // built (or failed) once; variants are lazy

    GLint loc(Uniform u) const { return locations[static_cast<std::size_t>(u)]; }
};

// The version is recorded even when a mesh is refused, and ok tells the two cases apart; a broken
// mesh is thus reported once per version and not in every frame.
struct MeshGpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint32_t version = 0;
    GLsizei indexCount = 0;
    int vertexCount = 0;
    bool ok = false;
    bool hasNormals = false, hasUvs = false, hasColors = false;
    int uploads = 0;
};

struct TextureGpu {
    GLuint name = 0;
    std::uint32_t version = 0;
    bool ok = false;
};

enum class EntryKind : std::uint8_t { Mesh, Text, Particles };

// Program, state and mesh decide what can share a draw. The material pointer serves only to find
// the state, and the item leads back to the frame's draw item for its matrix and colour.
struct OpaqueKey {
    int program;
    int state;  // materials equal but for their main colour share a state (and a draw)
    const Material* material;
    const Mesh* mesh;
    float depth;     // of the bounds centre
    float farDepth;  // of the far side of the bounding sphere
    std::uint32_t item;
};

struct TransparentEntry {
    float depth;
    EntryKind kind;
    std::uint32_t index;
};

// One draw call. For meshes the item is the first of the group, and its material stands for all of
// them.
struct Run {
    EntryKind kind;
    std::uint32_t item;           // draw item, text item or particle batch
    const Mesh* mesh;             // meshes: the item's, or its coarser version
    std::uint32_t firstInstance;  // into the camera's instance buffer
    std::uint32_t count;
    float depth;       // opaque runs: the smallest far depth of their items
    int program = -1;  // opaque runs: chosen with their fog; others: by the material
};

// Zero quads marks a text that has no font or no glyphs, and drawCamera passes over it.
struct TextRange {
    std::uint32_t firstQuad = 0, quads = 0;
};

struct ParticleRange {
    std::uint32_t first = 0, count = 0;
};

struct GuiRun {
    const Texture* texture;  // null: the white texture
    std::uint32_t firstQuad, quads;
};

// The main colour travels per instance, so only the rest of a material splits draws.
bool sameDrawState(const Material& a, const Material& b) {
    if (&a == &b) return true;
    if (&a.shader() != &b.shader()) return false;
    const MaterialParams& x = a.params();
    const MaterialParams& y = b.params();
    // Materials are compared by value, so two separate ones with equal settings can share a draw.
    // A run sends the parameters of its first item only, so any field that applyMaterial starts to
    // use must be compared here too, or the other items would be drawn with the wrong value.
    return x.specColor == y.specColor && x.shininess == y.shininess && x.emission == y.emission &&
           x.subColor == y.subColor && x.blend == y.blend && x.mainTex == y.mainTex &&
           x.mainTexST == y.mainTexST && x.subTex == y.subTex && x.subTexST == y.subTexST &&
           x.cull == y.cull;
}

// An item's own colour replaces the material's main colour; the two are not multiplied.
glm::vec4 instanceColor(const DrawItem& d) {
    return d.hasColor ? d.color : d.material->mainColor();
}

// Every program multiplies its output alpha by the instance colour's, so an alpha-blended
// surface that writes no depth, faded out to 0, leaves no trace: a hidden full-screen flash
// would otherwise be blended over every pixel of every frame.
bool blendsToNothing(const DrawItem& d) {
    // With alpha 0 the blend keeps the target exactly as it was. Surfaces that write depth are not
    // skipped, because they would still hide what is drawn after them.
    const ShaderInfo& s = d.material->shader();
    return s.blend == BlendMode::Alpha && !s.depthWrite &&
           instanceColor(d).a * s.colorScale == 0.0f;
}

// The programs of the lit, unlit and particle stages, one per fragment variant (GlShaders.h).
enum class Stage : std::uint8_t { Lit, Unlit, Particles };
// Fog variants: 0 none, 1 linear, 2 exp, 3 exp2 (per pixel), 4 linear folded into the vertices.
constexpr int kStages = 3, kFogModes = 5, kModes = 3;
// Fog variants are the fog mode plus one, so linear must stay the first mode for kFogLinear to
// match it.
constexpr int kFogLinear = 1, kFogLinearPerVertex = 4;
constexpr std::size_t kMostOpaqueParts = 3, kTrianglesPerOpaquePart = 4000;
// 3 stages, textured or not, 5 fog variants and 3 modes make 90 possible programs, of which only
// those in use get built.
constexpr std::size_t kVariants = kStages * 2 * kFogModes * kModes;

// Rewrites a clip condition such as -w <= x as a plane, by adding a row of the matrix to its
// fourth row or subtracting it. GLM indexes the column first, so m[c][3] is the fourth row.
// Dividing by the normal's length makes the plane equation give a distance in world units,
// positive inside, which the sphere test compares with a radius.
glm::vec4 plane(const glm::mat4& m, int row, float sign) {
    glm::vec4 p(m[0][3] + sign * m[0][row], m[1][3] + sign * m[1][row], m[2][3] + sign * m[2][row],
                m[3][3] + sign * m[3][row]);
    const float len = glm::length(glm::vec3(p));
    return len > 0 ? p / len : p;
}

// Both the camera's clear and the sky's shader take the horizon from here. They have to agree,
// because drawSky leaves out rows that already show the clear colour.
glm::vec3 skyHorizon(const Environment& env) {
    return env.fog.enabled ? env.fog.color : env.skyHorizon;
}

// The lowest row of a viewport `rows` high (0 at its bottom) that may see sky different from
// its horizon colour: a direction above the horizon, or below it where the sun's halo (the sky
// program's `haloPeak` * (0.9 s^64 + 0.3 s^8) of the sun's cosine s) still adds half a step of
// 8 bits. `rows` when no row does. Per row the test only needs the two side edges: the margin
// to the limit is convex along a row, so it peaks at an end, and likewise up a column, so rows
// between two samples that both fail fail too.
int skyLowestRow(const glm::mat4& invViewProj, int rows, float haloPeak, glm::vec3 toSun) {
    constexpr float kHalfStep = 0.5f / 255.0f;
    // The near and far points under a screen position are unprojected and subtracted, which
    // cancels the camera's position. The result is not of unit length, so its users normalize it
    // or scale by its length.
    const auto ray = [&](float x, float y) {
        const glm::vec4 a = invViewProj * glm::vec4(x, y, -1, 1);
        const glm::vec4 b = invViewProj * glm::vec4(x, y, 1, 1);
        return glm::vec3(b) / b.w - glm::vec3(a) / a.w;
    };
    const auto angle = [](glm::vec3 a, glm::vec3 b) {
        return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
    };
    const auto haloAt = [haloPeak](float s) {
        const float s8 = std::pow(s, 8.0f);
        return haloPeak * (0.9f * std::pow(s8, 8.0f) + 0.3f * s8);
    };
    float sinBelow = 0;  // of the angle below the horizon the halo reaches
    if (haloAt(1) > kHalfStep) {
        float lo = 0, hi = 1;  // the sun's cosine where the halo falls to half a step
        // The halo grows with the cosine, so the search keeps haloAt(lo) at or below half a step
        // and haloAt(hi) above it. 24 halvings leave a gap below 1e-7. Taking lo afterwards makes
        // the reach slightly too wide instead of too narrow.
        for (int i = 0; i < 24; ++i) {
            const float mid = 0.5f * (lo + hi);
            (haloAt(mid) > kHalfStep ? hi : lo) = mid;
        }
        const float reach = std::acos(lo);
        // No pixel lies nearer the sun than the view's centre less its widest corner.
        const glm::vec3 centre = ray(0, 0);
        float spread = 0;
        for (const glm::vec2 c :
             {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)})
            spread = std::max(spread, angle(centre, ray(c.x, c.y)));
        // If the view's centre is 90 degrees from the sun and its widest corner 40 from the
        // centre, no pixel is nearer than 50 degrees to the sun, so a halo reaching 30 degrees is
        // out of sight and the horizon alone decides.
        if (angle(centre, toSun) - spread < reach) {
            // The halo's reach less the sun's height: a reach of 35 degrees with the sun 20
            // degrees up goes 15 degrees below the horizon. At 90 degrees or more any row may see
            // it, and a sun higher than the reach leaves nothing below.
            const float below = reach - std::asin(std::clamp(toSun.y, -1.0f, 1.0f));
            if (below >= glm::half_pi<float>()) return 0;
            sinBelow = below > 0 ? std::sin(below) : 0.0f;
        }
    }
    const auto seesSky = [&](float x, float y) {
        const glm::vec3 d = ray(x, y);
        // Tests that the sine of the ray's elevation is at least -sinBelow, with a little slack
        // for rounding. Multiplying by the length avoids a division.
        return d.y + sinBelow * glm::length(d) >= -1e-4f * glm::length(d);
    };
    constexpr int kStep = 4;
    // Samples every fourth row and then the top one: 10 rows are tested at 0, 4, 8 and 9.
    for (int r = 0; r < rows; r = r + kStep < rows - 1 ? r + kStep : std::max(r + 1, rows - 1)) {
        const float y = -1.0f + 2.0f * (static_cast<float>(r) + 0.5f) / static_cast<float>(rows);
        // The sky may begin anywhere after the previous sample, so the result goes back one step
        // and one more row for rounding: a hit at row 12 returns 7.
        if (seesSky(-1, y) || seesSky(1, y)) return std::max(0, r - kStep - 1);
    }
    return rows;
}

// Returns 0 after logging when compilation fails, with the failed shader object already deleted. A
// non-zero result belongs to the caller.
GLuint compileStage(GLenum type, const std::string& source, const std::string& programName) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[4096] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log::error("GL shader '" + programName + "' (" +
                   (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   ") failed to compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// ---- device state ---------------------------------------------------------------------------

struct GlRenderDevice::Impl {
    // Indexed by variantIndex. An entry stays empty until variant() is first asked for it.
    std::array<Program, kVariants> variants;
    Program sky{"sky"}, gui{"gui"};
    GLuint whiteTexture = 0;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    GLuint particleVbo = 0, particleCornerVbo = 0, particleVao = 0;
    GLuint quadIbo = 0;
    std::size_t quadIboQuads = 0;
    GLuint textVbo = 0, textVao = 0;
    GLuint guiVbo = 0, guiVao = 0;

    std::unordered_map<std::uint64_t, MeshGpu> meshes;
    std::unordered_map<std::uint64_t, TextureGpu> textures;
    // released() puts names here and makes no GL call itself; flushDeleted does the deleting.
    std::vector<GLuint> deadBuffers, deadVaos, deadTextures;

    // Scratch, reused every frame.
    std::vector<OpaqueKey> opaque;
    std::vector<const Material*> states;  // one representative material per draw state
    std::vector<TransparentEntry> transparent;
    std::vector<Instance> instances;
    std::vector<Particle> visibleParticles;     // this camera's, batch after batch
    std::vector<ParticleRange> particleRanges;  // per batch, into visibleParticles
    std::vector<Run> runs;
    std::vector<GlyphQuad> glyphs;
    std::vector<DynVertex> textVertices;
    std::vector<TextRange> textRanges;
    std::vector<DynVertex> guiVertices;
    std::vector<std::uint32_t> guiOrder;
    std::vector<GuiRun> guiRuns;
    std::vector<std::uint32_t> quadIndices;

    RenderStats stats;
    int lastWidth = 0, lastHeight = 0;
    bool warnedNullItem = false, warnedNullFont = false, warnedNullGuiTexture = false,
         warnedSize = false;
    int glErrorsLogged = 0;

    // Cached GL state; reset() makes it true at the start of each frame.
    GLuint curProgram = 0, curVao = 0;
    // Unit 0 holds the main texture and unit 1 the second one.
    GLuint curTex[2] = {0, 0};
    int curUnit = -1;
    BlendMode curBlend = BlendMode::Opaque;
    bool curDepthWrite = true;
    CullMode curCull = CullMode::Back;

    // Per camera.
    glm::mat4 view{1}, proj{1}, viewProj{1};
    float pixelsPerUnitAtOne = 1.0f;
    // Each mip level is computed from the one before, so two buffers take turns as source and
    // target.
    std::array<std::vector<std::uint8_t>, 2> mipScratch;
    glm::vec3 camPos{0}, toLight{0, 1, 0}, lightColor{0};
    glm::vec4 planes[6];
    // Programs also start with camera 0, and drawCamera increments this before it draws, so a
    // program that was just built does not pass for up to date.
    std::uint32_t cameraSerial = 0;
    bool fogOn = false;
    // Borrowed from the frame and set again by every draw, so it is meaningful only while one
    // runs.
    const Environment* env = nullptr;

    // ---- setup ----------------------------------------------------------------------------

    // `defines` non-empty: a variant stage, whose fragment source gets them and the fog function.
    void buildProgram(Program& p, const char* vertex, const char* fragmentBody,
                      const std::string& defines = {}) {
        // A variant's fragment body comes without a #version line. It is put in front here because
        // GLSL wants it ahead of the defines and everything else.
        const std::string fragment = defines.empty() ? std::string(fragmentBody)
                                                     : "#version 330 core\n" + defines +
                                                           gl_shaders::kFogFunction + fragmentBody;
        // The vertex stage gets the same defines and fog function, after its #version line.
        std::string vertexSource(vertex);
        if (!defines.empty())
            vertexSource.insert(vertexSource.find('\n') + 1, defines + gl_shaders::kFogFunction);
        GLuint vs = compileStage(GL_VERTEX_SHADER, vertexSource, p.name);
        GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragment, p.name);
        // On any failure the id stays 0, which the drawing code reads as a program it must not
        // use. Whichever stage did compile is deleted.
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            if (fs) glDeleteShader(fs);
            return;
        }
        GLuint id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        // GL keeps attached shaders until their program is deleted, so they can be given up right
        // after linking, whether or not it succeeded.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[4096] = {};
            glGetProgramInfoLog(id, sizeof info, nullptr, info);
            log::error("GL shader '" + p.name + "' failed to link: " + info);
            glDeleteProgram(id);
            return;
        }
        p.id = id;
        for (std::size_t i = 0; i < kUniformNames.size(); ++i)
            p.locations[i] = glGetUniformLocation(id, kUniformNames[i]);
        glUseProgram(id);
        // Sampler uniforms hold a texture unit number. The assignment of units is fixed, so
        // setting it once per program is enough.
        glUniform1i(p.loc(Uniform::MainTex), 0);
        glUniform1i(p.loc(Uniform::SubTex), 1);
        glUseProgram(0);
    }

    // Instance attributes 4..8 (mat4 + colour), read from instanceVbo at a per-draw offset.
    static void enableInstanceAttributes() {
        // A divisor of 1 moves an attribute on once per instance instead of once per vertex. The
        // pointers are left to pointInstances, as they differ from run to run.
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(kLocModel + i);
            glVertexAttribDivisor(kLocModel + i, 1);
        }
    }

    // The element buffer is recorded in the vertex array, so it is bound while that array is
    // bound. Without instancing, attributes 4 to 8 stay disabled and read constants, which drawGui
    // relies on.
    static void setupDynVao(GLuint vao, GLuint vbo, GLuint ibo, bool instanced) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const auto stride = static_cast<GLsizei>(sizeof(DynVertex));
        glEnableVertexAttribArray(kLocPos);
        glVertexAttribPointer(kLocPos, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(kLocUv);
        glVertexAttribPointer(kLocUv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(DynVertex, uv)));
        glEnableVertexAttribArray(kLocColor);
        glVertexAttribPointer(kLocColor, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(DynVertex, color)));
        if (instanced) enableInstanceAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBindVertexArray(0);
    }

    // Only the sky and GUI programs are built here; material variants wait for their first use.
    // The shared quad index buffer must exist before the particle, text and GUI arrays record it.
    void init() {
        buildProgram(sky, gl_shaders::kSkyVertex, gl_shaders::kSkyFragment);
        buildProgram(gui, gl_shaders::kUnlitVertex, gl_shaders::kGuiFragment);

        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minification filter expects mip levels, and this texture has just one;
        // without a plain filter it would be incomplete and sample as black instead of white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);

        // The core profile draws only with a vertex array bound, even when no attribute is read,
        // as for the sky's triangle.
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceVbo);
        glGenBuffers(1, &quadIbo);
        ensureQuadIndices(256);

        glGenBuffers(1, &particleVbo);
        glGenBuffers(1, &particleCornerVbo);
        glGenVertexArrays(1, &particleVao);
        // A square of side 1 around the origin, with its corners in the order that
        // ensureQuadIndices expects.
        const glm::vec3 corners[4] = {
            {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(kLocPos);
        glVertexAttribPointer(kLocPos, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        // Particles use only the first of the four matrix locations, for the four floats each
        // particle starts with, and the instance colour. Their pointers are set per batch in
        // drawParticleBatch.
        glEnableVertexAttribArray(kLocModel);
        glVertexAttribDivisor(kLocModel, 1);
        glEnableVertexAttribArray(kLocInstanceColor);
        glVertexAttribDivisor(kLocInstanceColor, 1);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBindVertexArray(0);

        glGenBuffers(1, &textVbo);
        glGenVertexArrays(1, &textVao);
        setupDynVao(textVao, textVbo, quadIbo, true);
        glGenBuffers(1, &guiVbo);
        glGenVertexArrays(1, &guiVao);
        setupDynVao(guiVao, guiVbo, quadIbo, false);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    void ensureQuadIndices(std::size_t quads) {
        // The buffer only grows, by doubling from 256: a call for 300 quads makes room for 512.
        // The buffer name stays the same, so the vertex arrays that refer to it remain valid.
        if (quads <= quadIboQuads) return;
        std::size_t n = std::max<std::size_t>(quadIboQuads * 2, 256);
        while (n < quads) n *= 2;
        quadIndices.resize(n * 6);
        for (std::size_t q = 0; q < n; ++q) {
            const auto b = static_cast<std::uint32_t>(q * 4);
            // Corners come bottom-left, top-left, top-right, bottom-right: clockwise from -z.
            const std::uint32_t idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(idx, idx + 6, quadIndices.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        // Element buffer bindings live in VAOs; bind through the empty one to leave others be.
        glBindVertexArray(emptyVao);
        curVao = emptyVao;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(quadIndices.size() * sizeof(std::uint32_t)),
                     quadIndices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        quadIboQuads = n;
    }

    void destroyAll() {
        // Names in the queue are no longer in the caches, so they have to be deleted separately.
        // The context must still be current for all of this.
        flushDeleted();
        for (auto& [id, g] : meshes) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
        }
        meshes.clear();
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.name);
        textures.clear();
        for (Program& p : variants)
            if (p.id) glDeleteProgram(p.id);
        for (Program* p : {&sky, &gui})
            if (p->id) glDeleteProgram(p->id);
        glDeleteTextures(1, &whiteTexture);
        const GLuint vaos[] = {emptyVao, particleVao, textVao, guiVao};
        glDeleteVertexArrays(4, vaos);
        const GLuint buffers[] = {instanceVbo, particleVbo, particleCornerVbo,
                                  quadIbo,     textVbo,     guiVbo};
        glDeleteBuffers(6, buffers);
    }

    void flushDeleted() {
        if (!deadVaos.empty())
            glDeleteVertexArrays(static_cast<GLsizei>(deadVaos.size()), deadVaos.data());
        if (!deadBuffers.empty())
            glDeleteBuffers(static_cast<GLsizei>(deadBuffers.size()), deadBuffers.data());
        if (!deadTextures.empty())
            glDeleteTextures(static_cast<GLsizei>(deadTextures.size()), deadTextures.data());
        deadVaos.clear();
        deadBuffers.clear();
        deadTextures.clear();
    }

    // ---- state ----------------------------------------------------------------------------

    void resetState() {
        // The calls and the cached values below are set as pairs. Changing one without the other
        // would let the helpers skip a call that is needed, for the rest of the frame.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Front faces are clockwise on screen, which matches the order of the quad indices.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glUseProgram(0);
        glBindVertexArray(0);
        curProgram = 0;
        curVao = 0;
        curBlend = BlendMode::Opaque;
        curDepthWrite = true;
        curCull = CullMode::Back;
        for (int u = 0; u < 2; ++u) {
            glActiveTexture(GL_TEXTURE0 + u);
            glBindTexture(GL_TEXTURE_2D, 0);
            curTex[u] = 0;
        }
        // The loop above ends with unit 1 active.
        curUnit = 1;
    }

    void useProgram(const Program& p) {
        if (curProgram != p.id) {
            glUseProgram(p.id);
            curProgram = p.id;
        }
    }

    void bindVao(GLuint vao) {
        if (curVao != vao) {
            glBindVertexArray(vao);
            curVao = vao;
        }
    }

    // Changes only what differs from the cached state. Going between alpha and additive blending
    // replaces the factors but leaves blending enabled. For the target's alpha, a source alpha of
    // 0.25 over 1 gives 0.25 + 1 * 0.75 = 1, while additive drawing leaves it as it is.
    void setRaster(BlendMode blend, bool depthWrite, CullMode cull) {
        if (blend != curBlend) {
            if (blend == BlendMode::Opaque) {
                glDisable(GL_BLEND);
            } else {
                if (curBlend == BlendMode::Opaque) glEnable(GL_BLEND);
                // Destination alpha accumulates coverage, so screenshots of blended areas stay
                // opaque where the background was.
                if (blend == BlendMode::Alpha)
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                        GL_ONE_MINUS_SRC_ALPHA);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            }
            curBlend = blend;
        }
        if (depthWrite != curDepthWrite) {
            glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
            curDepthWrite = depthWrite;
        }
        if (cull != curCull) {
            if (cull == CullMode::Off) {
                glDisable(GL_CULL_FACE);
            } else {
                if (curCull == CullMode::Off) glEnable(GL_CULL_FACE);
                // The face is set whenever culling is on, also when coming from Off, because the
                // face GL remembers may be the wrong one: going from Back through Off to Front
                // needs this call.
                glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
            }
            curCull = cull;
        }
    }

    // A missing or refused texture falls back to white, which leaves colours multiplied by it
    // unchanged. The texture has to be ensured before the cache is compared, since an upload binds
    // unit 0 and changes curTex and curUnit.
    void bindTexture(int unit, const Texture* texture) {
        GLuint name = whiteTexture;
        if (texture) {
            if (const TextureGpu* t = ensureTexture(*texture)) name = t->name;
        }
        if (curTex[unit] == name) return;
        if (curUnit != unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            curUnit = unit;
        }
        glBindTexture(GL_TEXTURE_2D, name);
        curTex[unit] = name;
    }

    // ---- resources ------------------------------------------------------------------------

    const TextureGpu* ensureTexture(const Texture& tex) {
        auto [it, inserted] = textures.try_emplace(tex.id());
        TextureGpu& g = it->second;
        if (!inserted && g.version == tex.version()) return g.ok ? &g : nullptr;
        // Stored before the checks, so a texture that fails them is reported once and then stays
        // refused without a message until its version changes.
        g.version = tex.version();
        // Four bytes per pixel: 64 by 32 needs 8192. The sides are widened before they are
        // multiplied.
        const std::size_t expected =
            static_cast<std::size_t>(tex.width()) * static_cast<std::size_t>(tex.height()) * 4;
        if (tex.pixels().size() != expected) {
            log::error("texture '" + tex.name() + "': " + std::to_string(tex.pixels().size()) +
                       " bytes for " + std::to_string(tex.width()) + "x" +
                       std::to_string(tex.height()) + " RGBA; drawn white");
            g.ok = false;
            return nullptr;
        }
        GLint maxSide = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
        if (tex.width() > maxSide || tex.height() > maxSide) {
            log::error("texture '" + tex.name() + "': " + std::to_string(tex.width()) + "x" +
                       std::to_string(tex.height()) + " is wider than this GPU takes (" +
                       std::to_string(maxSide) + " a side); drawn white");
            g.ok = false;
            return nullptr;
        }
        // A new version goes into the same texture name, so bindings that use the name stay right.
        if (!g.name) glGenTextures(1, &g.name);
        // Upload on unit 0 and forget what the cache thought was bound there.
        if (curUnit != 0) {
            glActiveTexture(GL_TEXTURE0);
            curUnit = 0;
        }
        glBindTexture(GL_TEXTURE_2D, g.name);
        curTex[0] = g.name;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, tex.pixels().data());
        const bool linear = tex.filter() == TextureFilter::Linear;
        GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
        // One mip level per sample: trilinear costs llvmpipe far more than it shows on screen.
        if (tex.mipmaps())
            minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = tex.wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (tex.mipmaps()) uploadMipLevels(tex);
        g.ok = true;
        ++stats.textureUploads;
        return &g;
    }

    // The levels below the base, built here: after glGenerateMipmap llvmpipe rasterizes what
    // is queued whenever the texture is first sampled in a frame, which cost a whole extra pass
    // over the framebuffer every frame.
    void uploadMipLevels(const Texture& tex) {
        // Starts from the texture's own pixels and halves until both sides are 1: 5 by 2 becomes 2
        // by 1 and then 1 by 1, as levels 1 and 2.
        const std::uint8_t* level = tex.pixels().data();
        int w = tex.width(), h = tex.height(), n = 0;
        while (w > 1 || h > 1) {
            std::vector<std::uint8_t>& next = mipScratch[n % 2];
            Texture::halve(level, w, h, next);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, ++n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         next.data());
            level = next.data();
        }
        // Tells GL where the chain ends, so that it does not count higher levels as missing.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, n);
    }

    // Returns null for a mesh that cannot be drawn. Otherwise the pointer leads into the map and
    // stays valid while other meshes are added, until this one is released.
    MeshGpu* ensureMesh(const Mesh& mesh) {
        auto [it, inserted] = meshes.try_emplace(mesh.id());
        MeshGpu& g = it->second;
        if (!inserted && g.version == mesh.version()) return g.ok ? &g : nullptr;
        g.version = mesh.version();
        if (const std::string problem = mesh.problem(); !problem.empty()) {
            log::error("mesh '" + mesh.name() + "': " + problem + "; not drawn");
            g.ok = false;
            return nullptr;
        }
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        const std::size_t n = mesh.vertexCount();
        g.hasNormals = !mesh.normals().empty();
        g.hasUvs = !mesh.uvs().empty();
        g.hasColors = !mesh.colors().empty();
        // Attributes are stored one block after another, not interleaved. Four vertices with
        // normals and texture coordinates have positions at byte 0, normals at 48 and coordinates
        // at 96, 128 bytes in all.
        const std::size_t posBytes = n * sizeof(glm::vec3);
        const std::size_t nrmBytes = g.hasNormals ? n * sizeof(glm::vec3) : 0;
        const std::size_t uvBytes = g.hasUvs ? n * sizeof(glm::vec2) : 0;
        const std::size_t colBytes = g.hasColors ? n * sizeof(glm::vec4) : 0;
        const std::size_t total = posBytes + nrmBytes + uvBytes + colBytes;
        // Meshes rewritten often (2D quads, text) get the dynamic hint after their second upload.
        const GLenum usage = ++g.uploads > 1 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;

        bindVao(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // Reserves the whole size without data; the sections then fill it in order, each moving
        // the offset on.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, usage);
        std::size_t offset = 0;
        const auto section = [&](GLuint loc, GLint comps, const void* data, std::size_t bytes) {
            // The vertex array remembers what an earlier version enabled, so an attribute that is
            // now absent must be switched off. drawMeshRun gives it a constant instead.
            if (bytes == 0) {
                glDisableVertexAttribArray(loc);
                return;
            }
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                            static_cast<GLsizeiptr>(bytes), data);
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, comps, GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<void*>(offset));
            offset += bytes;
        };
        section(kLocPos, 3, mesh.positions().data(), posBytes);
        section(kLocNormal, 3, mesh.normals().data(), nrmBytes);
        section(kLocUv, 2, mesh.uvs().data(), uvBytes);
        section(kLocColor, 4, mesh.colors().data(), colBytes);
        enableInstanceAttributes();
        // Bound while the mesh's vertex array is bound, so later draws need only bind that array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                     mesh.indices().data(), usage);
        g.indexCount = static_cast<GLsizei>(mesh.indices().size());
        g.vertexCount = static_cast<int>(n);
        g.ok = true;
        ++stats.meshUploads;
        return &g;
    }

    // Makes no GL call: names are queued and the cached bindings forgotten. GL may give a deleted
    // name to a new object, and a cache that still held it would take the new object for one
    // already bound.
    void released(GpuResourceKind kind, std::uint64_t id) {
        if (kind == GpuResourceKind::Mesh) {
            auto it = meshes.find(id);
            if (it == meshes.end()) return;
            if (it->second.vao) {
                deadVaos.push_back(it->second.vao);
                deadBuffers.push_back(it->second.vbo);
                deadBuffers.push_back(it->second.ibo);
            }
            if (curVao == it->second.vao) curVao = 0;
            meshes.erase(it);
        } else {
            auto it = textures.find(id);
            if (it == textures.end()) return;
            if (it->second.name) deadTextures.push_back(it->second.name);
            for (GLuint& t : curTex)
                if (t == it->second.name) t = 0;
            textures.erase(it);
        }
    }

    // ---- per-draw helpers -----------------------------------------------------------------

    static bool highlights(const ShaderInfo& s, const MaterialParams& m) {
        // A black specular colour counts as no highlight. The answer both picks the lit program's
        // mode and decides what applyMaterial sends, so the two cannot disagree.
        return s.specular && (m.specColor.r > 0 || m.specColor.g > 0 || m.specColor.b > 0);
    }

    // Packs the four choices like digits of mixed base. Unlit (1), textured, fog 2 and mode 1 give
    // ((1 * 2 + 1) * 5 + 2) * 3 + 1 = 52; variant() takes the number apart again, so both must
    // change together.
    static std::size_t variantIndex(Stage stage, bool textured, int fog, int mode) {
        return ((static_cast<std::size_t>(stage) * 2 + (textured ? 1 : 0)) * kFogModes +
                static_cast<std::size_t>(fog)) *
                   kModes +
               static_cast<std::size_t>(mode);
    }

    // The fog variant a material draws with (per pixel).
    int fogVariant(const ShaderInfo& s) const {
        // Shifted by one because variant 0 means no fog. Without the camera's or the shader's
        // consent to fog the result is 0 whatever the mode.
        return fogOn && s.fog ? static_cast<int>(env->fog.mode) + 1 : 0;
    }

    // The same for a surface whose vertices are all between `nearest` and `farthest` from the
    // camera. Where linear fog does not clamp anywhere on it, the fog factor is linear in the
    // distance, so computed per vertex it interpolates to what each pixel would compute; nearer
    // than the fog's start no pixel is fogged. Either way the pixels skip the fog's arithmetic.
    int fogVariant(const ShaderInfo& s, float nearest, float farthest) const {
        const int fog = fogVariant(s);
        if (fog != kFogLinear) return fog;
        // With fog from 10 to 50, a surface between 5 and 9 gets no fog, one between 15 and 40
        // gets it per vertex, and so does one between 60 and 80, where it is full everywhere. One
        // between 5 and 20 crosses the start and keeps the per-pixel variant.
        if (farthest <= env->fog.start) return 0;
        const bool inRamp = nearest >= env->fog.start && farthest <= env->fog.end;
        return inRamp || nearest >= env->fog.end ? kFogLinearPerVertex : fog;
    }

    // The variant index a material draws with in `stage` (meshes: Lit or Unlit by its shader).
    std::size_t variantFor(Stage stage, const ShaderInfo& s, const MaterialParams& m,
                           int fog) const {
        // For meshes the shader's own model decides, so drawCamera can pass Lit for all of them.
        // Particles keep their stage whatever the shader.
        if (stage != Stage::Particles)
            stage = s.model == ShaderModel::Lit ? Stage::Lit : Stage::Unlit;
        // What a mode means depends on the stage: for lit surfaces 1 adds the highlight, while for
        // the others 1 is cross-fading and 2 tinting.
        const int mode = stage == Stage::Lit                   ? (highlights(s, m) ? 1 : 0)
                         : s.model == ShaderModel::CrossFade   ? 1
                         : s.model == ShaderModel::TintTowards ? 2
                                                               : 0;
        return variantIndex(stage, s.textured && m.mainTex, fog, mode);
    }

    // Built on first use; null when it failed to build (logged once).
    Program* variant(std::size_t index) {
        Program& p = variants[index];
        if (!p.tried) {
            // Set before building, so a variant that fails is not compiled and logged again at
            // each draw.
            p.tried = true;
            // Undoes variantIndex: 52 gives mode 52 % 3 = 1, fog 17 % 5 = 2, textured 3 % 2 = 1
            // and stage 52 / 30 = 1.
            const auto mode = static_cast<int>(index % kModes);
            const auto fog = static_cast<int>(index / kModes % kFogModes);
            const bool textured = index / (kModes * kFogModes) % 2 == 1;
            const auto stage = static_cast<Stage>(index / (kModes * kFogModes * 2));
            const char* names[] = {"lit", "unlit", "particles"};
            p.name = std::string(names[static_cast<int>(stage)]) + (textured ? " textured" : "") +
                     " fog " + std::to_string(fog) + " mode " + std::to_string(mode);
            const std::string defines = "#define TEXTURED " + std::to_string(textured ? 1 : 0) +
                                        "\n#define FOG " + std::to_string(fog) + "\n#define MODE " +
                                        std::to_string(mode) + "\n";
            const char* vertex = stage == Stage::Lit         ? gl_shaders::kLitVertex
                                 : stage == Stage::Particles ? gl_shaders::kParticleVertex
                                                             : gl_shaders::kUnlitVertex;
            const char* fragment =
                stage == Stage::Lit ? gl_shaders::kLitFragment : gl_shaders::kUnlitFragment;
            buildProgram(p, vertex, fragment, defines);
        }
        return p.id ? &p : nullptr;
    }

    // Binds a variant and gives it this camera's uniforms the first time it is used for it.
    void useVariant(Program& p) {
        useProgram(p);
        // Uniforms stay in the program when others are used in between, so one sending per camera
        // is enough.
        if (p.camera == cameraSerial) return;
        p.camera = cameraSerial;
        // The fog can be different under a new camera or frame, and an address may by then belong
        // to another material, so the material's uniforms must be sent again too.
        p.lastParams = nullptr;
        glUniformMatrix4fv(p.loc(Uniform::ViewProj), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p.loc(Uniform::View), 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(p.loc(Uniform::Proj), 1, GL_FALSE, glm::value_ptr(proj));
        glUniform3fv(p.loc(Uniform::CamPos), 1, glm::value_ptr(camPos));
        glUniform3fv(p.loc(Uniform::LightDir), 1, glm::value_ptr(toLight));
        glUniform3fv(p.loc(Uniform::LightColor), 1, glm::value_ptr(lightColor));
        glUniform3fv(p.loc(Uniform::Ambient), 1, glm::value_ptr(env->ambient));
    }

    // Sends the uniforms a material decides; `params` null = always send (internal materials).
    void applyMaterial(Program& p, const ShaderInfo& s, const MaterialParams& m,
                       const MaterialParams* cacheKey, glm::vec4 colorMul) {
        const Texture* mainTex = s.textured ? m.mainTex : nullptr;
        // Textures and raster state are shared by all programs and may have been changed by a draw
        // in between, so they are set even when the uniforms below can be skipped. Their own
        // caches keep repeats cheap.
        bindTexture(0, mainTex);
        bindTexture(1, m.subTex);
        setRaster(s.blend, s.depthWrite, m.cull);
        // The key is the address of the parameters, not their contents. A null key is stored as
        // well, so the next material drawn with this program sends its values.
        if (cacheKey && p.lastParams == cacheKey) return;
        p.lastParams = cacheKey;
        glUniform4fv(p.loc(Uniform::ColorMul), 1, glm::value_ptr(colorMul));
        glUniform4fv(p.loc(Uniform::MainST), 1, glm::value_ptr(m.mainTexST));
        glUniform4fv(p.loc(Uniform::SubST), 1, glm::value_ptr(m.subTexST));
        glUniform4fv(p.loc(Uniform::SubColor), 1, glm::value_ptr(m.subColor));
        glUniform1f(p.loc(Uniform::Blend), m.blend);
        const bool highlight = highlights(s, m);
        // The fourth value is 128 times the shininess, so 0.5 gives 64, and at least 1. Zero is
        // kept for surfaces without a highlight.
        glUniform4f(p.loc(Uniform::Spec), m.specColor.r, m.specColor.g, m.specColor.b,
                    highlight ? std::max(1.0f, 128.0f * m.shininess) : 0.0f);
        glUniform3f(p.loc(Uniform::Emission), m.emission.r, m.emission.g, m.emission.b);
        const Fog& fog = env->fog;
        if (fogOn && s.fog) {
            // Linear fog as d * scale + offset, so pixels pay no division.
            const float span = std::max(fog.end - fog.start, 1e-4f);
            // With fog from 10 to 50 the scale is -0.025 and the offset 1.25, which gives 1 at
            // distance 10, 0.5 at 30 and 0 at 50. The least span of 1e-4 avoids dividing by zero
            // when start and end coincide.
            glUniform4f(p.loc(Uniform::Fog), 0, -1.0f / span, fog.end / span, fog.density);
        }
        // An additive surface fades to black, which adds nothing. Fading to the fog's colour would
        // add that colour once more to a background that has it already.
        const glm::vec3 fogColor = s.blend == BlendMode::Additive ? glm::vec3(0) : fog.color;
        glUniform3fv(p.loc(Uniform::FogColor), 1, glm::value_ptr(fogColor));
    }

    // The vertex array to draw with must be bound first, since the pointers are stored in it.
    // Moving the pointers stands in for a base instance, which GL 3.3 does not offer: a run
    // starting at instance 10 reads from byte 800.
    void pointInstances(std::uint32_t firstInstance) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const std::size_t base = static_cast<std::size_t>(firstInstance) * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(kLocModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
        glVertexAttribPointer(kLocInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
    }

    void countDraw(int instancesDrawn, std::size_t trianglesEach, int verticesEach) {
        ++stats.drawCalls;
        stats.instances += instancesDrawn;
        stats.vertices += instancesDrawn * verticesEach;
        stats.triangles += instancesDrawn * static_cast<int>(trianglesEach);
    }

    // ---- frame ----------------------------------------------------------------------------

    void draw(const RenderFrame& frame, int width, int height);
    void prepareTexts(const RenderFrame& frame);
    void drawCamera(const RenderFrame& frame, const FrameCamera& cam, int width, int height);
    void drawMeshRun(const RenderFrame& frame, const Run& run);
    void drawTextRun(const RenderFrame& frame, const Run& run);
    void drawParticleBatch(const ParticleBatch& batch, const ParticleRange& visible);
    void drawSky(const FrameCamera& cam, int x0, int y0, int x1, int y1);
    void drawGui(const RenderFrame& frame, int width, int height);
    void checkErrors();
};

void GlRenderDevice::Impl::draw(const RenderFrame& frame, int width, int height) {
    // Cleared first, so the uploads made during this frame are counted in its own figures. The
    // deletions come before the size check and so are worked off even when nothing can be drawn.
    stats = {};
    flushDeleted();
    if (width <= 0 || height <= 0) {
        if (!warnedSize)
            log::error("GlRenderDevice::draw: target size " + std::to_string(width) + "x" +
                       std::to_string(height) + " is empty; nothing drawn");
        warnedSize = true;
        return;
    }
    // Recorded only for frames that are really drawn; readPixels uses this size.
    lastWidth = width;
    lastHeight = height;
    env = &frame.environment;
    // Must precede every helper that trusts the cached state. The texts follow before the cameras
    // because all cameras share their quads.
    resetState();
    prepareTexts(frame);
    for (const FrameCamera& cam : frame.cameras) drawCamera(frame, cam, width, height);
    drawGui(frame, width, height);
    // Leaves no vertex array bound, so an element buffer bound by other code between frames cannot
    // end up in one of ours.
    glBindVertexArray(0);
    curVao = 0;
    checkErrors();
}

void GlRenderDevice::Impl::prepareTexts(const RenderFrame& frame) {
    textVertices.clear();
    // Runs parallel to the frame's texts. A text that is skipped keeps its empty range, and the
    // indices of the others stay right.
    textRanges.assign(frame.texts.size(), TextRange{});
    for (std::size_t i = 0; i < frame.texts.size(); ++i) {
        const TextItem& t = frame.texts[i];
        if (!t.font) {
            if (!warnedNullFont) log::error("text item without a font skipped");
            warnedNullFont = true;
            continue;
        }
        t.font->layout(frame.text(t.textOffset, t.textLength), t.style, glyphs);
        // Counted in quads over all texts: if the first text has 5, the second starts at quad 5. A
        // draw turns this into an offset in the shared index buffer.
        textRanges[i].firstQuad = static_cast<std::uint32_t>(textVertices.size() / 4);
        textRanges[i].quads = static_cast<std::uint32_t>(glyphs.size());
        for (const GlyphQuad& q : glyphs) {
            const glm::vec4 white(1);
            // The corners go bottom-left, top-left, top-right, bottom-right, as the shared indices
            // expect. The item's colour is not written here; it comes with the instance, so the
            // vertices stay white.
            textVertices.push_back({{q.min.x, q.min.y, 0}, {q.uvMin.x, q.uvMin.y}, white});
            textVertices.push_back({{q.min.x, q.max.y, 0}, {q.uvMin.x, q.uvMax.y}, white});
            textVertices.push_back({{q.max.x, q.max.y, 0}, {q.uvMax.x, q.uvMax.y}, white});
            textVertices.push_back({{q.max.x, q.min.y, 0}, {q.uvMax.x, q.uvMin.y}, white});
        }
    }
    if (textVertices.empty()) return;
    ensureQuadIndices(textVertices.size() / 4);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textVertices.size() * sizeof(DynVertex)),
                 textVertices.data(), GL_STREAM_DRAW);
}

void GlRenderDevice::Impl::drawCamera(const RenderFrame& frame, const FrameCamera& cam, int width,
                                      int height) {
    // Each edge is rounded by itself, so viewports that share an edge meet without gap or overlap:
    // halves of a 101 pixel wide surface cover 0 to 51 and 51 to 101.
    const auto px = [](float v, int size) {
        return std::clamp(static_cast<int>(std::lround(v * static_cast<float>(size))), 0, size);
    };
    const int x0 = px(cam.viewport.x, width), y0 = px(cam.viewport.y, height);
    const int x1 = px(cam.viewport.x + cam.viewport.width, width);
    const int y1 = px(cam.viewport.y + cam.viewport.height, height);
    if (x1 <= x0 || y1 <= y0) return;
    ++stats.cameras;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    // Triangles clip to the viewport by themselves; only a partial viewport's clear needs the
    // scissor, and a full-surface clear stays on llvmpipe's fast path.
    const bool partial = x0 > 0 || y0 > 0 || x1 < width || y1 < height;
    if (partial) {
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glEnable(GL_SCISSOR_TEST);
    }
    if (cam.clear != ClearMode::Nothing) {
        // glClear obeys the depth mask. Blended draws of the camera before may have turned it off,
        // and the old depths would then remain.
        if (!curDepthWrite) {
            glDepthMask(GL_TRUE);
            curDepthWrite = true;
        }
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (cam.clear != ClearMode::DepthOnly) {
            // The sky's horizon colour: the sky leaves out rows that would be that colour
            // anyway. Clearing colour also lets llvmpipe skip loading the old tile contents.
            const glm::vec4 c =
                cam.clear == ClearMode::Skybox ? glm::vec4(skyHorizon(*env), 1) : cam.clearColor;
            glClearColor(c.r, c.g, c.b, c.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
    }
    if (partial) glDisable(GL_SCISSOR_TEST);

    view = cam.view;
    proj = cam.projection;
    viewProj = proj * view;
    // The last column of the inverted view matrix is the camera's place in the world.
    camPos = glm::vec3(glm::inverse(view)[3]);
    // Each matrix row gives a pair of opposite planes: left and right, bottom and top, near and
    // far.
    for (int r = 0; r < 3; ++r) {
        planes[r * 2] = plane(viewProj, r, 1.0f);
        planes[r * 2 + 1] = plane(viewProj, r, -1.0f);
    }
    fogOn = env->fog.enabled && !cam.orthographic;
    // What one unit at distance one spans on screen, along the viewport's height.
    pixelsPerUnitAtOne = proj[1][1] * 0.5f * static_cast<float>(y1 - y0);
    const DirectionalLight& light = env->light;
    // Turned round to point towards the light. A zero direction cannot be normalized and is taken
    // as light from straight above.
    toLight =
        glm::length(light.direction) > 0 ? -glm::normalize(light.direction) : glm::vec3(0, 1, 0);
    lightColor = light.enabled ? light.color * light.intensity : glm::vec3(0);
    // Makes the camera uniforms of every program out of date; useVariant sends them again on
    // demand.
    ++cameraSerial;

    // View space looks along -z, so the sign is turned to make depth grow away from the camera.
    const auto viewDepth = [this](glm::vec3 p) {
        return -(view[0][2] * p.x + view[1][2] * p.y + view[2][2] * p.z + view[3][2]);
    };
    const auto inSphere = [this](glm::vec3 c, float radius) {
        for (const glm::vec4& pl : planes)
            if (glm::dot(glm::vec3(pl), c) + pl.w < -radius) return false;
        return true;
    };
    // The box itself, not its sphere: a road, a river or a ground plane is long and flat, and
    // its sphere reaches far outside the view.
    const auto inFrustum = [this](const Bounds& b) {
        // The dot product of the absolute normal and the extents is how far the box reaches
        // towards the plane. With normal (1, 0, 0) and extents (5, 1, 1) that is 5, so a box
        // centred 6 outside is dropped and one 4 outside is kept. A box near a corner of the view
        // may pass without being visible, which only costs a draw.
        const glm::vec3 c = b.center(), e = b.extents();
        for (const glm::vec4& pl : planes)
            if (glm::dot(glm::vec3(pl), c) + pl.w < -glm::dot(glm::abs(glm::vec3(pl)), e))
                return false;
        return true;
    };

    opaque.clear();
    transparent.clear();
    visibleParticles.clear();
    particleRanges.assign(frame.particleBatches.size(), ParticleRange{});
    for (std::size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& d = frame.items[i];
        if ((d.layerBit & cam.layerMask) == 0) continue;
        if (!d.mesh || !d.material) {
            if (!warnedNullItem) log::error("draw item without a mesh or material skipped");
            warnedNullItem = true;
            continue;
        }
        // Comes after the layer test, so meshes this camera ignores are not uploaded for it, but
        // before the frustum test, so a mesh is uploaded even while it is out of view.
        const MeshGpu* g = ensureMesh(*d.mesh);
        if (!g || g->indexCount == 0 || blendsToNothing(d)) continue;
        const Bounds wb = d.mesh->bounds().transformed(d.world);
        if (!inFrustum(wb)) continue;
        const float depth = viewDepth(wb.center());
        const auto index = static_cast<std::uint32_t>(i);
        if (d.material->isTransparent()) {
            transparent.push_back({depth, EntryKind::Mesh, index});
        } else {
            // Radius of the sphere around the world box. With 500 pixels per unit at distance one,
            // a radius of 1 covers 5 pixels at depth 100 and is dropped beyond depth 1000, where
            // it falls under half a pixel.
            const float radius = glm::length(wb.extents());
            // Radius on screen in pixels; a camera inside the bounds sees them whole.
            const float onScreen = cam.orthographic || depth <= radius
                                       ? std::numeric_limits<float>::max()
                                       : radius * pixelsPerUnitAtOne / depth;
            // Smaller than a pixel: it would light one pixel or none, and shimmer as it moves.
            if (onScreen < 0.5f) continue;
            const Mesh* mesh = d.mesh;
            // Goes down at most two levels, and only where the mesh has them. The coarser mesh has
            // not been uploaded at this point; drawMeshRun does that when it is first drawn.
            if (onScreen <= Mesh::coarseBelowPixels && mesh->coarser()) {
                mesh = mesh->coarser().get();
                if (onScreen <= Mesh::coarsestBelowPixels && mesh->coarser())
                    mesh = mesh->coarser().get();
            }
            // Fog goes by the straight distance from the camera, not by the depth along the view
            // axis that the sorting uses.
            const float distance = glm::length(wb.center() - camPos);
            const ShaderInfo& s = d.material->shader();
            const auto program =
                static_cast<int>(variantFor(Stage::Lit, s, d.material->params(),
                                            fogVariant(s, distance - radius, distance + radius)));
            // The state is a placeholder until the materials are compared below.
            opaque.push_back({program, 0, d.material, mesh, depth, depth + radius, index});
        }
    }
    for (std::size_t i = 0; i < frame.texts.size(); ++i) {
        const TextItem& t = frame.texts[i];
        if ((t.layerBit & cam.layerMask) == 0 || textRanges[i].quads == 0) continue;
        // A text is sorted by the depth of its origin and is not tested against the frustum.
        transparent.push_back(
            {viewDepth(glm::vec3(t.world[3])), EntryKind::Text, static_cast<std::uint32_t>(i)});
    }
    for (std::size_t i = 0; i < frame.particleBatches.size(); ++i) {
        const ParticleBatch& b = frame.particleBatches[i];
        if ((b.layerBit & cam.layerMask) == 0 || b.count == 0) continue;
        // The sum is made in size_t, so a large first plus count cannot wrap round and pass the
        // test.
        if (!b.material || std::size_t{b.first} + b.count > frame.particles.size()) {
            if (!warnedNullItem) log::error("particle batch without a material or out of range");
            warnedNullItem = true;
            continue;
        }
        // Only the particles this camera can see are handed to GL: a trail or rain around the
        // camera has most of its quads behind it or off to the side. The batch still sorts by
        // the centre of all of them, so its place among blended things does not jump.
        glm::vec3 centre(0);
        ParticleRange& range = particleRanges[i];
        // The batch's visible particles follow one another from here, so a start and a count
        // describe them.
        range.first = static_cast<std::uint32_t>(visibleParticles.size());
        for (std::uint32_t k = 0; k < b.count; ++k) {
            const Particle& q = frame.particles[b.first + k];
            centre += q.position;
            // A camera-facing quad reaches half its diagonal from its centre.
            if (inSphere(q.position, 0.7072f * std::abs(q.size))) visibleParticles.push_back(q);
        }
        range.count = static_cast<std::uint32_t>(visibleParticles.size()) - range.first;
        if (range.count == 0) continue;
        transparent.push_back({viewDepth(centre / static_cast<float>(b.count)),
                               EntryKind::Particles, static_cast<std::uint32_t>(i)});
    }
    if (!visibleParticles.empty()) {
        // Uploaded anew for each camera, since each sees a different selection. The draws below
        // must be issued before the next camera replaces the contents.
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(visibleParticles.size() * sizeof(Particle)),
                     visibleParticles.data(), GL_STREAM_DRAW);
    }

    // Opaques: grouped by draw state and mesh for instancing, near first inside a group so
    // early depth rejects more. States are found once per distinct material.
    std::sort(opaque.begin(), opaque.end(),
              [](const OpaqueKey& a, const OpaqueKey& b) { return a.material < b.material; });
    states.clear();
    for (std::size_t i = 0; i < opaque.size(); ++i) {
        // Sorting by address has put equal pointers side by side, so only the first of each is
        // compared with the known states. Two materials that differ in nothing but their main
        // colour end up with the same state.
        if (i > 0 && opaque[i].material == opaque[i - 1].material) {
            opaque[i].state = opaque[i - 1].state;
            continue;
        }
        std::size_t k = 0;
        while (k < states.size() && !sameDrawState(*states[k], *opaque[i].material)) ++k;
        if (k == states.size()) states.push_back(opaque[i].material);
        opaque[i].state = static_cast<int>(k);
    }
    std::sort(opaque.begin(), opaque.end(), [](const OpaqueKey& a, const OpaqueKey& b) {
        // The grouping below needs equal program, state and mesh to be neighbours; which group
        // comes first does not matter, as the runs are sorted again. Depth orders only the items
        // inside a group.
        if (a.program != b.program) return a.program < b.program;
        if (a.state != b.state) return a.state < b.state;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.depth < b.depth;
    });
    // Blending needs the farthest drawn first. The stable sort leaves entries of equal depth as
    // they were added: meshes, then texts, then particles, each in the frame's order.
    std::stable_sort(
        transparent.begin(), transparent.end(),
        [](const TransparentEntry& a, const TransparentEntry& b) { return a.depth > b.depth; });

    instances.clear();
    runs.clear();
    const auto instanceOf = [&](const DrawItem& d) {
        instances.push_back({d.world, instanceColor(d)});
    };
    for (std::size_t i = 0; i < opaque.size();) {
        std::size_t j = i;
        const auto first = static_cast<std::uint32_t>(instances.size());
        float runDepth = opaque[i].farDepth;
        // The instances of a group are appended without a gap, so the first index and the count
        // are all the draw needs.
        while (j < opaque.size() && opaque[j].program == opaque[i].program &&
               opaque[j].state == opaque[i].state && opaque[j].mesh == opaque[i].mesh) {
            instanceOf(frame.items[opaque[j].item]);
            // One near item is enough to bring the whole run forward.
            runDepth = std::min(runDepth, opaque[j].farDepth);
            ++j;
        }
        runs.push_back({EntryKind::Mesh, opaque[i].item, opaque[i].mesh, first,
                        static_cast<std::uint32_t>(j - i), runDepth, opaque[i].program});
        i = j;
    }
    // Everything before this index is opaque. The sort by depth has to happen before the
    // transparent runs are added, as it would turn their back-to-front order round.
    const std::size_t opaqueRuns = runs.size();
    // Batches front to back by the far side of their bounds: small things in front go first and
    // big surfaces they stand on (ground, road) last, whose hidden pixels then fail the depth
    // test instead of being shaded and overdrawn (a fifth of llvmpipe's work in a road scene).
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.depth < b.depth; });
    for (std::size_t i = 0; i < transparent.size();) {
        const TransparentEntry& e = transparent[i];
        const auto first = static_cast<std::uint32_t>(instances.size());
        if (e.kind == EntryKind::Particles) {
            // Particles add nothing to the instance list: their data is in a buffer of its own,
            // found through particleRanges by the batch index.
            runs.push_back({e.kind, e.index, nullptr, 0, 1, e.depth});
            ++i;
        } else if (e.kind == EntryKind::Text) {
            const TextItem& t = frame.texts[e.index];
            instances.push_back({t.world, t.color});
            runs.push_back({e.kind, e.index, nullptr, first, 1, e.depth});
            ++i;
        } else {
            const DrawItem& head = frame.items[e.index];
            std::size_t j = i;
            // Only neighbours in depth order are joined, so the blending order is kept. Meshes
            // sorted as A, A, B, A with one material make three runs, not two.
            while (j < transparent.size() && transparent[j].kind == EntryKind::Mesh &&
                   frame.items[transparent[j].index].mesh == head.mesh &&
                   sameDrawState(*frame.items[transparent[j].index].material, *head.material)) {
                instanceOf(frame.items[transparent[j].index]);
                ++j;
            }
            runs.push_back(
                {e.kind, e.index, head.mesh, first, static_cast<std::uint32_t>(j - i), e.depth});
            i = j;
        }
    }
    if (!instances.empty()) {
        // All runs of this camera read from this one upload, each at its own offset.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                     instances.data(), GL_STREAM_DRAW);
    }

    // A large opaque pass is handed to GL in up to three parts of about equal triangles:
    // software GL rasterizes a flushed part on its threads while this thread sets up the next,
    // instead of doing all of one and then all of the other. Each part costs llvmpipe a pass
    // over the tiles, so a part must carry enough triangles to pay for it (a road scene of 14k
    // gains a tenth of its frame; one of 5k would lose).
    std::size_t opaqueTriangles = 0;
    for (std::size_t r = 0; r < opaqueRuns; ++r)
        opaqueTriangles += std::size_t{runs[r].count} * runs[r].mesh->triangleCount();
    // 14000 triangles give 3 parts; 3000 would give 0, which is raised to 1 and means no flush.
    const std::size_t parts =
        std::clamp<std::size_t>(opaqueTriangles / kTrianglesPerOpaquePart, 1, kMostOpaqueParts);
    std::size_t drawnTriangles = 0;
    std::size_t flushes = 0;
    for (std::size_t r = 0; r < opaqueRuns; ++r) {
        drawMeshRun(frame, runs[r]);
        drawnTriangles += std::size_t{runs[r].count} * runs[r].mesh->triangleCount();
        // Flushes when the next share is reached, written without division. With 3 parts of 12000
        // triangles that is after 4000 and after 8000. The last part gets no flush here, and a run
        // is not split, so the parts are only roughly equal.
        if (flushes + 1 < parts && drawnTriangles * parts >= opaqueTriangles * (flushes + 1)) {
            glFlush();
            ++flushes;
        }
    }
    // After the opaque surfaces, so that the depth test can drop the sky behind them, and before
    // the transparent ones, which have to blend over it.
    if (cam.clear == ClearMode::Skybox) drawSky(cam, x0, y0, x1, y1);
    for (std::size_t r = opaqueRuns; r < runs.size(); ++r) {
        const Run& run = runs[r];
        if (run.kind == EntryKind::Mesh)
            drawMeshRun(frame, run);
        else if (run.kind == EntryKind::Text)
            drawTextRun(frame, run);
        else
            drawParticleBatch(frame.particleBatches[run.item], particleRanges[run.item]);
    }
}

// The first item's material stands for the whole run, as the others differ at most in main colour,
// which is in the instance buffer. Opaque runs bring the program chosen with their distance;
// transparent ones have -1 and get per-pixel fog.
void GlRenderDevice::Impl::drawMeshRun(const RenderFrame& frame, const Run& run) {
    const DrawItem& d = frame.items[run.item];
    const ShaderInfo& s = d.material->shader();
    const MaterialParams& m = d.material->params();
    Program* p = variant(run.program >= 0 ? static_cast<std::size_t>(run.program)
                                          : variantFor(Stage::Lit, s, m, fogVariant(s)));
    MeshGpu* g = ensureMesh(*run.mesh);
    if (!p || !g) return;
    useVariant(*p);
    applyMaterial(*p, s, m, &m, glm::vec4(s.colorScale));
    bindVao(g->vao);
    // Attributes a mesh lacks read these constants (not VAO state, so set per draw).
    if (!g->hasNormals) glVertexAttrib3f(kLocNormal, 0, 1, 0);
    if (!g->hasUvs) glVertexAttrib2f(kLocUv, 0, 0);
    if (!g->hasColors) glVertexAttrib4f(kLocColor, 1, 1, 1, 1);
    // Has to follow bindVao, because the pointers go into the bound vertex array.
    pointInstances(run.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(run.count));
    countDraw(static_cast<int>(run.count), static_cast<std::size_t>(g->indexCount / 3),
              g->vertexCount);
}

void GlRenderDevice::Impl::drawTextRun(const RenderFrame& frame, const Run& run) {
    // Looked up once and kept. The result is dereferenced without a test, so the shader table must
    // contain this name.
    static const ShaderInfo& textShader = *findShader("GUI/Text");
    const TextItem& t = frame.texts[run.item];
    const TextRange& range = textRanges[run.item];
    MaterialParams m;
    m.mainTex = t.font->atlas().get();
    m.cull = CullMode::Off;
    Program* p = variant(variantFor(Stage::Unlit, textShader, m, fogVariant(textShader)));
    if (!p) return;
    useVariant(*p);
    // The parameters live on the stack, and the next text's may sit at the same address with
    // another atlas, so no cache key is passed.
    applyMaterial(*p, textShader, m, nullptr, glm::vec4(1));
    bindVao(textVao);
    pointInstances(run.firstInstance);
    // The offset is in bytes: a text starting at quad 5 begins at 5 * 6 * 4 = 120. The indices
    // there already point at its vertices, so no base vertex is needed.
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(range.quads * 6), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(std::size_t{range.firstQuad} * 6 * sizeof(std::uint32_t)), 1);
    countDraw(1, range.quads * 2, static_cast<int>(range.quads * 4));
}

void GlRenderDevice::Impl::drawParticleBatch(const ParticleBatch& b, const ParticleRange& visible) {
    const ShaderInfo& s = b.material->shader();
    const MaterialParams& m = b.material->params();
    Program* p = variant(variantFor(Stage::Particles, s, m, fogVariant(s)));
    if (!p) return;
    useVariant(*p);
    // The batch's material colour scales every particle's own colour.
    applyMaterial(*p, s, m, nullptr, m.mainColor * s.colorScale);
    // Overrides what applyMaterial has just set from the shader and material: particles write no
    // depth, so they cannot cut holes in one another, and show both sides. It must come after that
    // call.
    setRaster(s.blend, false, CullMode::Off);
    bindVao(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    // Particles are 32 bytes each, so a batch starting at particle 100 reads from byte 3200. The
    // six indices describe one quad that is repeated for every visible particle.
    const std::size_t base = std::size_t{visible.first} * sizeof(Particle);
    glVertexAttribPointer(kLocModel, 4, GL_FLOAT, GL_FALSE, sizeof(Particle),
                          reinterpret_cast<void*>(base));
    glVertexAttribPointer(kLocInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(Particle),
                          reinterpret_cast<void*>(base + offsetof(Particle, color)));
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(visible.count));
    countDraw(static_cast<int>(visible.count), 2, 4);
}

// Without a working sky program the cleared horizon colour simply stays. The caller has already
// drawn the opaque surfaces, and depth is tested here but not written.
void GlRenderDevice::Impl::drawSky(const FrameCamera& cam, int x0, int y0, int x1, int y1) {
    if (!sky.id) return;
    const glm::mat4 inv = glm::inverse(cam.projection * cam.view);
    const glm::vec3 horizon = skyHorizon(*env);
    const glm::vec3 bottom = env->fog.enabled ? env->fog.color : env->skyBottom;
    const DirectionalLight& light = env->light;
    const glm::vec3 toSun =
        glm::length(light.direction) > 0 ? -glm::normalize(light.direction) : glm::vec3(0, 1, 0);
    const glm::vec3 sunColor = light.enabled ? light.color * light.intensity : glm::vec3(0);
    const float halo = std::clamp(env->haloStrength, 0.0f, 1.0f);
    // Below the horizon the sky is the clear colour wherever the sun's halo has faded, so only
    // the rows above that need the shader: a ground to the horizon covers most of the screen,
    // and every pixel under it would still cost a depth test.
    int lowest = 0;
    // Skipping rows is right only where everything below the horizon has the clear colour, so
    // bottom and horizon must be equal; with fog on both are the fog's colour. The row search
    // works from perspective rays, so orthographic cameras draw the whole sky.
    if (!cam.orthographic && bottom == horizon)
        lowest = skyLowestRow(inv, y1 - y0, halo * std::max({sunColor.r, sunColor.g, sunColor.b}),
                              toSun);
    if (lowest >= y1 - y0) return;

    useProgram(sky);
    setRaster(BlendMode::Opaque, false, CullMode::Off);
    glUniformMatrix4fv(sky.loc(Uniform::InvViewProj), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky.loc(Uniform::Top), 1, glm::value_ptr(env->skyTop));
    glUniform3fv(sky.loc(Uniform::Horizon), 1, glm::value_ptr(horizon));
    glUniform3fv(sky.loc(Uniform::Bottom), 1, glm::value_ptr(bottom));
    glUniform3fv(sky.loc(Uniform::SunDir), 1, glm::value_ptr(toSun));
    glUniform3fv(sky.loc(Uniform::SunColor), 1, glm::value_ptr(sunColor));
    glUniform1f(sky.loc(Uniform::Halo), halo);
    bindVao(emptyVao);
    if (lowest > 0) {
        // The viewport is unchanged, so the triangle's colours stay in place and only the lower
        // rows are cut off: of 720 rows with 300 as the lowest, 420 are shaded.
        glScissor(x0, y0 + lowest, x1 - x0, y1 - y0 - lowest);
        glEnable(GL_SCISSOR_TEST);
    }
    // No attribute is enabled in the empty vertex array, so the vertex shader gets nothing but the
    // vertex number.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    if (lowest > 0) glDisable(GL_SCISSOR_TEST);
    countDraw(1, 1, 3);
}

void GlRenderDevice::Impl::drawGui(const RenderFrame& frame, int width, int height) {
    if (frame.gui.empty()) return;
    guiOrder.resize(frame.gui.size());
    for (std::size_t i = 0; i < guiOrder.size(); ++i) guiOrder[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(guiOrder.begin(), guiOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
        // Larger depths are drawn first and so lie underneath. Items of equal depth keep the
        // frame's order, later ones on top.
        return frame.gui[a].depth > frame.gui[b].depth;
    });

    guiVertices.clear();
    guiRuns.clear();
    const float h = static_cast<float>(height);
    // GUI rects are top-left origin; GL pixels are bottom-left. A null texture is a plain
    // colour quad: it joins the current run (see kGuiFragment).
    const auto quad = [&](const Texture* tex, float x0, float yTop0, float x1, float yTop1,
                          glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color) {
        const float yb = h - yTop1, yt = h - yTop0;
        if (!tex) uv0 = uv1 = glm::vec2(-2.0f);
        guiVertices.push_back({{x0, yb, 0}, {uv0.x, uv0.y}, color});
        guiVertices.push_back({{x0, yt, 0}, {uv0.x, uv1.y}, color});
        guiVertices.push_back({{x1, yt, 0}, {uv1.x, uv1.y}, color});
        guiVertices.push_back({{x1, yb, 0}, {uv1.x, uv0.y}, color});
        const auto index = static_cast<std::uint32_t>(guiVertices.size() / 4 - 1);
        // A plain quad joins whatever run is open, and a textured one only a run with its own
        // texture. The sequence plain, atlas, plain, atlas makes two runs: one plain quad, then
        // three quads with the atlas. The drawing order is not changed by this.
        if (!guiRuns.empty() && (!tex || guiRuns.back().texture == tex))
            ++guiRuns.back().quads;
        else
            guiRuns.push_back({tex, index, 1});
    };
    for (std::uint32_t i : guiOrder) {
        const GuiItem& g = frame.gui[i];
        const Rect& r = g.rect;
        switch (g.kind) {
            case GuiKind::Texture:
                if (!g.texture) {
                    if (!warnedNullGuiTexture) log::error("GUI texture item without a texture");
                    warnedNullGuiTexture = true;
                    break;
                }
                quad(g.texture, r.x, r.y, r.x + r.width, r.y + r.height, {g.uv.x, g.uv.y},
                     {g.uv.x + g.uv.width, g.uv.y + g.uv.height}, g.color);
                break;
            case GuiKind::Box: {
                if (g.color.a > 0)
                    quad(nullptr, r.x, r.y, r.x + r.width, r.y + r.height, {0, 0}, {1, 1}, g.color);
                // Limited to half of each side, so opposite strips cannot overlap: a border of 3
                // on a box 10 by 4 becomes 2.
                const float b = std::min({g.borderWidth, r.width * 0.5f, r.height * 0.5f});
                if (b > 0 && g.borderColor.a > 0) {
                    const glm::vec4 c = g.borderColor;
                    quad(nullptr, r.x, r.y, r.x + r.width, r.y + b, {0, 0}, {1, 1}, c);
                    quad(nullptr, r.x, r.y + r.height - b, r.x + r.width, r.y + r.height, {0, 0},
                         {1, 1}, c);
                    // The side strips run only between the top and bottom ones; overlapping
                    // corners would be blended twice and show when the border is translucent.
                    quad(nullptr, r.x, r.y + b, r.x + b, r.y + r.height - b, {0, 0}, {1, 1}, c);
                    quad(nullptr, r.x + r.width - b, r.y + b, r.x + r.width, r.y + r.height - b,
                         {0, 0}, {1, 1}, c);
                }
                break;
            }
            case GuiKind::Text: {
                if (!g.font) {
                    if (!warnedNullFont) log::error("GUI text item without a font skipped");
                    warnedNullFont = true;
                    break;
                }
                g.font->layout(frame.text(g.textOffset, g.textLength), g.style, glyphs);
                // Anchors count by rows of three from the top left: 5 is column 2 and row 1, the
                // middle of the right edge.
                const int column = static_cast<int>(g.style.anchor) % 3;
                const int row = static_cast<int>(g.style.anchor) / 3;
                // The anchor point inside the rect, in top-left pixels; glyphs are y up.
                const float ax = r.x + r.width * 0.5f * static_cast<float>(column);
                const float ay = r.y + r.height * 0.5f * static_cast<float>(row);
                const Texture* atlas = g.font->atlas().get();
                // Glyph y grows upwards and the GUI's downwards, so a glyph's upper edge is its
                // max.y subtracted from the anchor.
                for (const GlyphQuad& q : glyphs)
                    quad(atlas, ax + q.min.x, ay - q.max.y, ax + q.max.x, ay - q.min.y, q.uvMin,
                         q.uvMax, g.color);
                break;
            }
        }
    }
    if (guiVertices.empty() || !gui.id) return;
    // The buffer is shared with texts and particles and may be too short for this GUI. It is grown
    // before the GUI's vertex array is bound, as growing binds another one.
    ensureQuadIndices(guiVertices.size() / 4);
    glBindBuffer(GL_ARRAY_BUFFER, guiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(guiVertices.size() * sizeof(DynVertex)),
                 guiVertices.data(), GL_STREAM_DRAW);

    // The last camera may have left a smaller viewport. Depth testing is off because the order
    // alone decides what is on top, and is turned on again at the end.
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    useProgram(gui);
    // One unit is one pixel, with the origin at the bottom left, matching the flipped y that the
    // quads were given.
    const glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(width), 0.0f, h, -1.0f, 1.0f);
    glUniformMatrix4fv(gui.loc(Uniform::ViewProj), 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform3f(gui.loc(Uniform::CamPos), 0, 0, 0);
    glUniform4f(gui.loc(Uniform::ColorMul), 1, 1, 1, 1);
    glUniform4f(gui.loc(Uniform::MainST), 1, 1, 0, 0);
    glUniform4f(gui.loc(Uniform::SubST), 1, 1, 0, 0);
    setRaster(BlendMode::Alpha, false, CullMode::Off);
    bindVao(guiVao);
    // The GUI's vertex array has no instance attributes enabled, so these constants are read
    // instead: an identity matrix and white. They are not part of the vertex array and are
    // therefore set each time.
    glVertexAttrib4f(kLocModel + 0, 1, 0, 0, 0);
    glVertexAttrib4f(kLocModel + 1, 0, 1, 0, 0);
    glVertexAttrib4f(kLocModel + 2, 0, 0, 1, 0);
    glVertexAttrib4f(kLocModel + 3, 0, 0, 0, 1);
    glVertexAttrib4f(kLocInstanceColor, 1, 1, 1, 1);
    for (const GuiRun& run : guiRuns) {
        bindTexture(0, run.texture);
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(run.quads * 6), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(std::size_t{run.firstQuad} * 6 * sizeof(std::uint32_t)));
        countDraw(1, run.quads * 2, static_cast<int>(run.quads * 4));
    }
    glEnable(GL_DEPTH_TEST);
}

void GlRenderDevice::Impl::checkErrors() {
    // GL can hold more than one error flag, so it is asked until none is left. Only the first five
    // over the device's lifetime are logged, while the count goes on.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (glErrorsLogged < 5) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%04x", e);
            log::error(std::string("GL error ") + hex + " while drawing a frame");
        }
        ++glErrorsLogged;
    }
}

// ---- public surface -------------------------------------------------------------------------

GlRenderDevice::GlRenderDevice() : impl_(std::make_unique<Impl>()) {}

// Returns null with a logged reason when there is no usable context. The device is registered for
// releases only after init has succeeded in creating its objects, and the context must be current
// when this is called.
std::unique_ptr<GlRenderDevice> GlRenderDevice::create() {
    if (!SDL_GL_GetCurrentContext()) {
        log::error("GlRenderDevice: no current OpenGL context");
        return nullptr;
    }
    // The version comes as ten times the major number plus the minor one, so 3.3 is 33.
    if (epoxy_gl_version() < 33) {
        log::error("GlRenderDevice: OpenGL 3.3 needed, context has " +
                   std::to_string(epoxy_gl_version() / 10) + "." +
                   std::to_string(epoxy_gl_version() % 10));
        return nullptr;
    }
    auto device = std::unique_ptr<GlRenderDevice>(new GlRenderDevice());
    device->impl_->init();
    gpu_resources::addListener(device.get());
    return device;
}

GlRenderDevice::~GlRenderDevice() {
    // Deregistered first, so no release can arrive while the caches are being emptied.
    gpu_resources::removeListener(this);
    impl_->destroyAll();
}

void GlRenderDevice::draw(const RenderFrame& frame, int widthPx, int heightPx) {
    impl_->draw(frame, widthPx, heightPx);
}

// Takes the back buffer, so it belongs after draw and before the buffers are swapped. Rows come
// bottom first, four bytes per pixel, in the size of the last frame drawn; before any such frame
// it returns false with an empty buffer.
bool GlRenderDevice::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    width = impl_->lastWidth;
    height = impl_->lastHeight;
    if (width <= 0 || height <= 0) {
        rgba.clear();
        return false;
    }
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return true;
}

// Blocks until GL has carried out everything issued so far.
void GlRenderDevice::finish() {
    glFinish();
}

RenderStats GlRenderDevice::stats() const {
    return impl_->stats;
}

void GlRenderDevice::resourceReleased(GpuResourceKind kind, std::uint64_t id) {
    impl_->released(kind, id);
}

// Also counts meshes that were refused, since their entries stay in the cache to remember the
// failed version; textures are counted the same way.
std::size_t GlRenderDevice::cachedMeshCount() const {
    return impl_->meshes.size();
}
std::size_t GlRenderDevice::cachedTextureCount() const {
    return impl_->textures.size();
}

}  // namespace ir
