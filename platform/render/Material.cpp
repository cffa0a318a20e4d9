/*
 * Keeps the values set by name in small lists and flattens them, with the shader's defaults, into
 * the parameters that devices read. Every setter here ends in resolve(), directly or through
 * another call, so those parameters are never behind the lists. Public getters try the set value,
 * then a declared default of the right type, then log and return a neutral value; resolve()
 * follows the same order without logging.
 */
#include "platform/render/Material.h"

#include "platform/runtime/Log.h"

#include <algorithm>

namespace ir {

// Starting from the default shader keeps the pointer non-null throughout, and the name is already
// in place if setShader() has to report an error.
Material::Material(std::string name, std::string_view shader)
    : name_(std::move(name)), shader_(&defaultShader()) {
    setShader(shader);
}

void Material::setShader(std::string_view shaderName) {
    const ShaderInfo* s = findShader(shaderName);
    if (!s) {
        log::error("material '" + name_ + "': unknown shader '" + std::string(shaderName) +
                   "', using '" + std::string(defaultShader().name) + "'");
        s = &defaultShader();
    }
    shader_ = s;
    // Set values survive the switch, but defaults, culling, queue and the main colour's property
    // name come from the shader, so everything is worked out again.
    resolve();
}

// True for a declared or set property of any type, so it does not promise that the getter for one
// particular type will find it.
bool Material::hasProperty(std::string_view property) const {
    return shader_->findProperty(property) || findColor(property) || findFloat(property) ||
           findTexture(property);
}

const Material::ColorProp* Material::findColor(std::string_view property) const {
    for (const ColorProp& c : colors_)
        if (c.name == property) return &c;
    return nullptr;
}

const Material::FloatProp* Material::findFloat(std::string_view property) const {
    for (const FloatProp& f : floats_)
        if (f.name == property) return &f;
    return nullptr;
}

const Material::TextureProp* Material::findTexture(std::string_view property) const {
    for (const TextureProp& t : textures_)
        if (t.name == property) return &t;
    return nullptr;
}

// Creates a missing entry with no texture, offset 0 and scale 1, so offset and scale may be set
// before the texture. Adding another entry can move the list, so use the returned reference at
// once.
Material::TextureProp& Material::textureSlot(std::string_view property) {
    for (TextureProp& t : textures_)
        if (t.name == property) return t;
    textures_.push_back({std::string(property), nullptr});
    return textures_.back();
}

void Material::missing(const char* kind, std::string_view property) const {
    log::error("material '" + name_ + "' (shader '" + std::string(shader_->name) + "') has no " +
               kind + " property '" + std::string(property) + "'");
}

void Material::setColor(std::string_view property, glm::vec4 value) {
    auto it = std::find_if(colors_.begin(), colors_.end(),
                           [&](const ColorProp& c) { return c.name == property; });
    if (it != colors_.end())
        it->value = value;
    else
        colors_.push_back({std::string(property), value});
    resolve();
}

glm::vec4 Material::color(std::string_view property) const {
    if (const ColorProp* c = findColor(property)) return c->value;
    const ShaderProperty* p = shader_->findProperty(property);
    if (p && p->type == PropertyType::Color) return p->defaultValue;
    missing("colour", property);
    return {1, 1, 1, 1};
}

void Material::setFloat(std::string_view property, float value) {
    auto it = std::find_if(floats_.begin(), floats_.end(),
                           [&](const FloatProp& f) { return f.name == property; });
    if (it != floats_.end())
        it->value = value;
    else
        floats_.push_back({std::string(property), value});
    resolve();
}

float Material::getFloat(std::string_view property) const {
    if (const FloatProp* f = findFloat(property)) return f->value;
    const ShaderProperty* p = shader_->findProperty(property);
    // A float's default sits in the x component of the shader's vector default.
    if (p && p->type == PropertyType::Float) return p->defaultValue.x;
    missing("float", property);
    return 0.0f;
}

void Material::setTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    // Setting null keeps the entry with its offset and scale; only the texture goes.
    textureSlot(property).texture = std::move(texture);
    resolve();
}

std::shared_ptr<Texture> Material::texture(std::string_view property) const {
    if (const TextureProp* t = findTexture(property)) return t->texture;
    const ShaderProperty* p = shader_->findProperty(property);
    // A declared texture property that was never set is a normal case and gives null without an
    // error.
    if (!p || p->type != PropertyType::Texture) missing("texture", property);
    return nullptr;
}

void Material::setTextureOffset(std::string_view property, glm::vec2 offset) {
    textureSlot(property).offset = offset;
    resolve();
}

void Material::setTextureScale(std::string_view property, glm::vec2 scale) {
    textureSlot(property).scale = scale;
    resolve();
}

glm::vec2 Material::textureOffset(std::string_view property) const {
    if (const TextureProp* t = findTexture(property)) return t->offset;
    const ShaderProperty* p = shader_->findProperty(property);
    if (!p || p->type != PropertyType::Texture) missing("texture", property);
    return {0, 0};
}

glm::vec2 Material::textureScale(std::string_view property) const {
    if (const TextureProp* t = findTexture(property)) return t->scale;
    const ShaderProperty* p = shader_->findProperty(property);
    if (!p || p->type != PropertyType::Texture) missing("texture", property);
    return {1, 1};
}

void Material::setRenderQueue(std::optional<int> queue) {
    queueOverride_ = queue;
    resolve();
}

void Material::setCullMode(std::optional<CullMode> mode) {
    cullOverride_ = mode;
    resolve();
}

Material Material::copyAsInstance() const {
    // The copy has its own property lists but shares the textures. The raw texture pointers copied
    // with the parameters stay valid because the copy's own list also holds those textures.
    Material copy(*this);
    copy.name_ = name_ + " (Instance)";
    return copy;
}

// Unlike color(), this stays silent when nothing is found, because resolve() asks for fixed names
// whether or not the current shader declares them.
glm::vec4 Material::resolvedColor(std::string_view property, glm::vec4 fallback) const {
    if (const ColorProp* c = findColor(property)) return c->value;
    const ShaderProperty* p = shader_->findProperty(property);
    return p && p->type == PropertyType::Color ? p->defaultValue : fallback;
}

float Material::resolvedFloat(std::string_view property, float fallback) const {
    if (const FloatProp* f = findFloat(property)) return f->value;
    const ShaderProperty* p = shader_->findProperty(property);
    return p && p->type == PropertyType::Float ? p->defaultValue.x : fallback;
}

void Material::resolve() {
    MaterialParams& m = params_;
    m.mainColor = resolvedColor(shader_->mainColor, {1, 1, 1, 1});
    m.specColor = resolvedColor("_SpecColor", {0, 0, 0, 1});
    m.shininess = resolvedFloat("_Shininess", 0.078f);
    m.emission = resolvedColor("_Emission", {0, 0, 0, 1});
    m.subColor = resolvedColor("_SubColor", {1, 1, 1, 0});
    // A CrossFade shader with no _Blend set takes its weight from the sub colour's alpha: alpha
    // 0.3 gives 0.3, but once _Blend is set to 0.7 that wins. In the alpha case a declared default
    // for _Blend is not consulted.
    const float weight = shader_->model == ShaderModel::CrossFade && !findFloat("_Blend")
                             ? m.subColor.a
                             : resolvedFloat("_Blend", 0.0f);
    // Properties accept any number, so the range is enforced here: 1.5 becomes 1.
    m.blend = std::clamp(weight, 0.0f, 1.0f);
    m.mainTex = nullptr;
    m.mainTexST = {1, 1, 0, 0};
    m.subTex = nullptr;
    m.subTexST = {1, 1, 0, 0};
    if (const TextureProp* t = findTexture("_MainTex")) {
        // A borrowed pointer, kept alive by this material's texture list; replacing the texture
        // runs resolve() again, which refreshes it.
        m.mainTex = t->texture.get();
        // Scale (2, 2) with offset (0.5, 0) packs as (2, 2, 0.5, 0).
        m.mainTexST = {t->scale, t->offset};
    }
    if (const TextureProp* t = findTexture("_SubTex")) {
        m.subTex = t->texture.get();
        m.subTexST = {t->scale, t->offset};
    }
    // Clearing an override brings back the current shader's own value.
    m.cull = cullOverride_.value_or(shader_->cull);
    m.renderQueue = queueOverride_.value_or(shader_->renderQueue);
}

}  // namespace ir
