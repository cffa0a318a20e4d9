#pragma once
// GLSL 3.30 sources of the device's programs. Attribute locations are fixed so every mesh VAO
// works with every program: 0 position, 1 normal, 2 uv, 3 colour, 4-7 instance world matrix,
// 8 instance colour. Particles reuse 0 (quad corner), 4 (position + size) and 8 (colour).

namespace ir::gl_shaders {

// Lit: one directional light + ambient, evaluated per vertex (faces are flat, so per-vertex and
// per-pixel agree and llvmpipe spends its time on pixels); fog per pixel so long triangles of a
// road fade correctly.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uColorMul;
uniform vec4 uMainST;
uniform vec4 uSpec;
uniform vec3 uEmission;
out vec4 vColor;
out vec4 vSpecFog;  // rgb highlight, a distance to the camera (FOG 4: all that is added)
out vec2 vUv;
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    // Inverse-transpose of a rotation x scale matrix without inverse(): M * (n / scale^2).
    // Exact for every placement without shear; llvmpipe shades vertices on one thread.
    mat3 m = mat3(iModel);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-12))));
    float ndl = max(dot(n, uLightDir), 0.0);
    vec4 base = aColor * iColor * uColorMul;
    vColor = vec4(base.rgb * (uAmbient + uLightColor * ndl), base.a);
    vec3 spec = vec3(0.0);
#if MODE == 1
    if (ndl > 0.0) {
        vec3 h = normalize(uLightDir + normalize(uCamPos - world.xyz));
        spec = uSpec.rgb * uLightColor * pow(max(dot(n, h), 0.0), uSpec.a);
    }
#endif
#if FOG == 4
    float f = fogFactor(length(world.xyz - uCamPos));
    vColor.rgb *= f;
    vSpecFog = vec4((spec + uEmission) * f + uFogColor * (1.0 - f), 0.0);
#else
    vSpecFog = vec4(spec, length(world.xyz - uCamPos));
#endif
    vUv = aUv * uMainST.xy + uMainST.zw;
    gl_Position = uViewProj * world;
}
)";

// Fog reads the camera distance interpolated from the vertices (a per-pixel length() costs
// llvmpipe about as much as the rest of the shader), so very long triangles need subdividing:
// roads and planes have segments for that.
//
// The programs are built in variants, by the device's defines TEXTURED (0, 1), FOG (0 off,
// 1 linear, 2 exp, 3 exp2; 4 linear computed per vertex, for surfaces the device knows lie
// wholly inside the fog's ramp, where that is exact) and MODE (lit: 1 with a highlight; unlit: 0
// texture x colour, 1 cross-fade, 2 tint): llvmpipe runs both sides of a branch on every pixel and
// vertex, so a material pays only for what it uses.
inline constexpr const char* kFogFunction = R"(
uniform vec3 uFogColor;
uniform vec4 uFog;  // unused, linear scale and offset, density
float fogFactor(float d) {
#if FOG == 1 || FOG == 4
    return clamp(d * uFog.y + uFog.z, 0.0, 1.0);
#elif FOG == 2
    return exp2(-1.442695 * uFog.w * d);
#else
    float e = uFog.w * d;
    return exp2(-1.442695 * e * e);
#endif
}
)";

inline constexpr const char* kLitFragment = R"(
in vec4 vColor;
in vec4 vSpecFog;
in vec2 vUv;
uniform sampler2D uMainTex;
uniform vec3 uEmission;
out vec4 oColor;
void main() {
#if TEXTURED
    vec4 c = texture(uMainTex, vUv) * vColor;
#else
    vec4 c = vColor;
#endif
#if FOG == 4
    c.rgb += vSpecFog.rgb;
#else
    c.rgb += vSpecFog.rgb + uEmission;
#if FOG
    c.rgb = mix(uFogColor, c.rgb, fogFactor(vSpecFog.a));
#endif
#endif
    oColor = c;
}
)";

inline constexpr const char* kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec4 uColorMul;
uniform vec4 uMainST;
uniform vec4 uSubST;
out vec4 vColor;
out vec4 vUvs;  // _MainTex uv, _SubTex uv
out float vFogDist;  // FOG 4: the fog factor
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vColor = aColor * iColor * uColorMul;
    vUvs = vec4(aUv * uMainST.xy + uMainST.zw, aUv * uSubST.xy + uSubST.zw);
#if FOG == 4
    vFogDist = fogFactor(length(world.xyz - uCamPos));
#else
    vFogDist = length(world.xyz - uCamPos);
#endif
    gl_Position = uViewProj * world;
}
)";

// Camera-facing quads: the corner is added in view space, so the quad faces the camera for
// perspective and orthographic projections alike.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iPosSize;
layout(location = 8) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec3 uCamPos;
uniform vec4 uColorMul;
uniform vec4 uMainST;
uniform vec4 uSubST;
out vec4 vColor;
out vec4 vUvs;
out float vFogDist;
void main() {
    vec4 v = uView * vec4(iPosSize.xyz, 1.0);
    v.xy += aPos.xy * iPosSize.w;
    vec2 uv = aPos.xy + 0.5;
    vColor = iColor * uColorMul;
    vUvs = vec4(uv * uMainST.xy + uMainST.zw, uv * uSubST.xy + uSubST.zw);
    vFogDist = length(iPosSize.xyz - uCamPos);
    gl_Position = uProj * v;
}
)";

inline constexpr const char* kUnlitFragment = R"(
in vec4 vColor;
in vec4 vUvs;
in float vFogDist;
uniform sampler2D uMainTex;
uniform sampler2D uSubTex;
uniform vec4 uSubColor;
uniform float uBlend;
out vec4 oColor;
void main() {
#if TEXTURED
    vec4 c = texture(uMainTex, vUvs.xy) * vColor;
#else
    vec4 c = vColor;
#endif
#if MODE == 1
    vec4 s = texture(uSubTex, vUvs.zw) * vec4(uSubColor.rgb, vColor.a);
    c = mix(c, s, uBlend);
#elif MODE == 2
    c.rgb = mix(c.rgb, uSubColor.rgb, uBlend);
#endif
#if FOG == 4
    c.rgb = mix(uFogColor, c.rgb, vFogDist);
#elif FOG
    c.rgb = mix(uFogColor, c.rgb, fogFactor(vFogDist));
#endif
    oColor = c;
}
)";

// The GUI pass: uses the unlit vertex stage with an identity instance. Untextured quads (boxes)
// carry u < -1 so they join the draw of whatever texture is bound.
inline constexpr const char* kGuiFragment = R"(#version 330 core
in vec4 vColor;
in vec4 vUvs;
uniform sampler2D uMainTex;
out vec4 oColor;
void main() {
    oColor = vUvs.x < -1.0 ? vColor : texture(uMainTex, vUvs.xy) * vColor;
}
)";

// A full-screen triangle at the far plane, drawn after opaques so only uncovered pixels shade.
// The view ray is linear across the screen, so it is built per vertex and only normalised per
// pixel; powers are repeated squaring (llvmpipe pays dearly for pow() on every pixel).
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uHalo;
out vec4 oColor;
void main() {
    vec3 dir = normalize(vDir);
    float up = sqrt(abs(dir.y));
    vec3 c = mix(uHorizon, dir.y >= 0.0 ? uTop : uBottom, up);
    float s = max(dot(dir, uSunDir), 0.0);
    float s8 = s * s;
    s8 *= s8;
    s8 *= s8;
    float s64 = s8 * s8;
    s64 *= s64;
    s64 *= s64;
    c += uSunColor * (uHalo * (0.9 * s64 + 0.3 * s8));
    oColor = vec4(c, 1.0);
}
)";

}  // namespace ir::gl_shaders
