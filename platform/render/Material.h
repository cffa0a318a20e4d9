#pragma once
// How a mesh is drawn: a shader from the registry (Shader.h) and named properties. Colour,
// texture and float properties are looked up by name; a property the shader declares has the
// shader's default until set, and any name may be set (it stays when the shader changes).
// Reading a property that is neither set nor declared logs an error and returns a neutral value.
// Render devices read params(), which is kept resolved on every change, so drawing compares no
// strings.
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ir {

// The values a device needs, resolved from the properties and the shader's defaults.
struct MaterialParams {
    glm::vec4 mainColor{1};  // the shader's main colour property (not yet scaled)
    glm::vec4 specColor{0, 0, 0, 1};
    float shininess = 0.078f;
    glm::vec4 emission{0, 0, 0, 1};
    glm::vec4 subColor{1, 1, 1, 0};
    float blend = 0;  // CrossFade / TintTowards weight in [0, 1]
    const Texture* mainTex = nullptr;
    glm::vec4 mainTexST{1, 1, 0, 0};  // scale xy, offset zw
    const Texture* subTex = nullptr;
    glm::vec4 subTexST{1, 1, 0, 0};
    CullMode cull = CullMode::Back;
    int renderQueue = kGeometryQueue;
};

class Material {
  public:
    // An unknown shader name logs an error and uses the default lit shader.
    explicit Material(std::string name = "Material", std::string_view shader = "Standard");

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    const ShaderInfo& shader() const { return *shader_; }
    // Unknown name: logs an error naming the material and the shader, uses the default lit one.
    void setShader(std::string_view shaderName);

    bool hasProperty(std::string_view property) const;

    void setColor(std::string_view property, glm::vec4 value);
    glm::vec4 color(std::string_view property) const;  // white when missing
    // The shader's main colour ("_Color" or "_TintColor").
    glm::vec4 mainColor() const { return params_.mainColor; }
    void setMainColor(glm::vec4 value) { setColor(shader_->mainColor, value); }

    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;  // 0 when missing

    void setTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> texture(std::string_view property) const;  // null when missing
    void setTextureOffset(std::string_view property, glm::vec2 offset);
    void setTextureScale(std::string_view property, glm::vec2 scale);
    glm::vec2 textureOffset(std::string_view property) const;
    glm::vec2 textureScale(std::string_view property) const;

    // Queue: the shader's unless set; kTransparentQueue and above is drawn sorted, after opaques.
    void setRenderQueue(std::optional<int> queue);
    int renderQueue() const { return params_.renderQueue; }
    bool isTransparent() const { return params_.renderQueue >= kTransparentQueue; }
    // Culling: the shader's unless set.
    void setCullMode(std::optional<CullMode> mode);
    CullMode cullMode() const { return params_.cull; }

    // A copy to change without touching the shared original, named "<name> (Instance)".
    Material copyAsInstance() const;

    const MaterialParams& params() const { return params_; }

  private:
    struct ColorProp {
        std::string name;
        glm::vec4 value;
    };
    struct FloatProp {
        std::string name;
        float value;
    };
    struct TextureProp {
        std::string name;
        std::shared_ptr<Texture> texture;
        glm::vec2 offset{0, 0};
        glm::vec2 scale{1, 1};
    };

    const ColorProp* findColor(std::string_view property) const;
    const FloatProp* findFloat(std::string_view property) const;
    const TextureProp* findTexture(std::string_view property) const;
    TextureProp& textureSlot(std::string_view property);
    void missing(const char* kind, std::string_view property) const;
    glm::vec4 resolvedColor(std::string_view property, glm::vec4 fallback) const;
    float resolvedFloat(std::string_view property, float fallback) const;
    void resolve();

    std::string name_;
    const ShaderInfo* shader_;
    std::vector<ColorProp> colors_;
    std::vector<FloatProp> floats_;
    std::vector<TextureProp> textures_;
    std::optional<int> queueOverride_;
    std::optional<CullMode> cullOverride_;
    MaterialParams params_;
};

}  // namespace ir
