// OpenGL 3.3 core through libepoxy, or WebGL 2 in the browser (gl_api.h). Meshes and textures
// are uploaded on first use and again when their version moves; uploads nobody drew for a while
// are released.
#include "px/render/gl_renderer.h"

#include "gl_api.h"
#include "px/log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

namespace px::render {
namespace {

constexpr const char* kGlsl = "#version 330 core\n";

// What the mesh shaders read from the vertex and instance buffers and hand the fragment shader;
// `Emit` writes that for a world position and normal.
constexpr const char* kMeshInterface = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void Emit(vec4 w, vec3 normal) {
  vWorld = w.xyz;
  vNormal = normal;
  vec2 uv = aUv * uUvTransform.xy + uUvTransform.zw;
  vUv = vec2(uv.x, 1.0 - uv.y);
  vColor = aColor;
  gl_Position = uViewProj * w;
}
)";

// The shadow map's shaders read only the position and the instance.
constexpr const char* kDepthInterface = R"(layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
)";

// What a skeleton adds to a mesh shader: each vertex is moved by up to four bones' matrices
// first. Float bone indices, no integer inputs, so that it compiles as GLSL ES 3.00 too.
constexpr const char* kSkinning = R"(layout(location = 8) in vec4 aJoints;
layout(location = 9) in vec4 aWeights;
uniform mat4 uBones[40];
mat4 Skin() {
  return aWeights.x * uBones[int(aJoints.x)] + aWeights.y * uBones[int(aJoints.y)] +
         aWeights.z * uBones[int(aJoints.z)] + aWeights.w * uBones[int(aJoints.w)];
}
)";

const std::string kMeshVs = std::string(kGlsl) + kMeshInterface + R"(void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  Emit(w, transpose(inverse(mat3(aModel))) * aNormal);
}
)";

const std::string kSkinnedVs = std::string(kGlsl) + kMeshInterface + kSkinning + R"(void main() {
  mat4 skin = Skin();
  vec4 w = aModel * (skin * vec4(aPos, 1.0));
  Emit(w, mat3(aModel) * (mat3(skin) * aNormal));
}
)";

const std::string kDepthVs =
    std::string(kGlsl) + kDepthInterface + "void main() { gl_Position = uViewProj * aModel * vec4(aPos, 1.0); }\n";

const std::string kSkinnedDepthVs = std::string(kGlsl) + kDepthInterface + kSkinning +
                                    "void main() { gl_Position = uViewProj * aModel * (Skin() * vec4(aPos, 1.0)); }\n";

// The lit mesh shader, compiled per use: LIT (sun and ambient light), SHADOWS (the shadow map's
// lookup, the dearest part of a pixel) and FOG. A software rasteriser runs both sides of every
// branch, so what a material does not use is left out of its program rather than switched off.
constexpr const char* kMeshFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform mat4 uLightViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end
uniform float uShadowStrength;
uniform float uShadowTexel;
#ifdef SHADOWS
float Visibility(vec3 world, vec3 n) {
  vec4 ls = uLightViewProj * vec4(world + n * 0.05, 1.0);
  vec3 p = ls.xyz / ls.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float z = p.z - 0.0015;
  float s = 0.0;
  s += texture(uShadow, vec3(p.xy + vec2(-0.75, -0.75) * uShadowTexel, z));
  s += texture(uShadow, vec3(p.xy + vec2(0.75, -0.75) * uShadowTexel, z));
  s += texture(uShadow, vec3(p.xy + vec2(-0.75, 0.75) * uShadowTexel, z));
  s += texture(uShadow, vec3(p.xy + vec2(0.75, 0.75) * uShadowTexel, z));
  return s * 0.25;
}
#endif
void main() {
  vec4 base = texture(uTex, vUv) * uColor * vColor;
  if (base.a < 0.01) discard;
  vec3 c = base.rgb;
#ifdef LIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, -uSunDir), 0.0);
  float vis = 1.0;
#ifdef SHADOWS
  if (ndl > 0.0) vis = 1.0 - uShadowStrength * (1.0 - Visibility(vWorld, n));
#endif
  vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
  c = base.rgb * (ambient + uSunColor * ndl * vis);
#endif
#ifdef FOG
  {
    float d = length(vWorld - uEye);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
#endif
  oColor = vec4(c, base.a);
}
)";

// Empty on purpose: the shadow framebuffer has no colour attachment, and depth is written without
// any help from the shader. Texture alpha therefore has no effect on a shadow's shape.
constexpr const char* kDepthFs = R"(#version 330 core
void main() {}
)";

constexpr const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn last, only where nothing else is
}
)";

// Unprojects the pixel at the near and the far plane; the difference is the view direction, so the
// camera's position drops out. Below the horizon the ground colour is reached in full at dir.y =
// -0.2, because -dir.y is multiplied by 5. The power of 800 draws the small sun disc, the power of
// 12 the wide glow around it.
constexpr const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c;
  if (dir.y >= 0.0) c = mix(uHorizon, uTop, pow(dir.y, 0.55));
  else c = mix(uHorizon, uGround, clamp(-dir.y * 5.0, 0.0, 1.0));
  float s = max(dot(dir, -uSunDir), 0.0);
  c += uSunColor * (pow(s, 800.0) * 0.8 + pow(s, 12.0) * 0.12);
  oColor = vec4(c, 1.0);
}
)";

// What the particle and interface shaders pass on to the textured fragment shader: the
// picture's coordinates and the vertex colour, as given. Each adds its own position input.
constexpr const char* kTexturedInterface = R"(layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void Emit(vec4 position) {
  vUv = aUv;
  vColor = aColor;
  gl_Position = position;
}
)";

const std::string kParticleVs = std::string(kGlsl) + kTexturedInterface + R"(layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { Emit(uViewProj * vec4(aPos, 1.0)); }
)";

const std::string kUiVs = std::string(kGlsl) + kTexturedInterface + R"(layout(location = 0) in vec2 aPos;
uniform vec2 uScreen;
void main() { Emit(vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0)); }
)";

// Particles and the UI's quads, with a texture (TEXTURED) or plain.
constexpr const char* kTexturedFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
void main() {
#ifdef TEXTURED
  oColor = texture(uTex, vUv) * vColor;
#else
  oColor = vColor;  // plain quads: the white texture would multiply by one
#endif
}
)";

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
  // Four bytes, normalised to 0..1 when the shader reads them.
  std::uint32_t color;
};
static_assert(sizeof(MeshVertex) == 36);
static_assert(SkinnedMeshRenderer::kMaxBones == 40, "the skinned shaders' palette is uBones[40]");

struct SkinVertex {
  std::uint8_t joints[4];
  std::uint8_t weights[4];  // 0..255 for 0..1
};
static_assert(sizeof(engine::UiVertex) == 20);
static_assert(sizeof(ParticleVertex) == 24);

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLuint skinVbo = 0;  // bones and weights, for skinned meshes
  // Indices left after bad triangles were dropped, so it can be smaller than the mesh's own count;
  // 0 makes DrawBatches skip the mesh.
  GLsizei indexCount = 0;
  std::uint64_t uid = 0, version = 0;
  long lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  bool opaque = false;  // every pixel's alpha is full
  std::uint64_t uid = 0, version = 0;
  // The sampling flags that were last applied, kept so TextureFor notices a change in them even
  // when the version stands still.
  bool repeat = true, smooth = true;
  long lastUsed = 0;
};

// A shader program, compiled and linked the first time it is used: a start compiles only what
// its first screen draws.
struct Program {
  const char* vs = nullptr;
  const char* fs = nullptr;
  std::string defines;    // "#define NAME 1" lines, after the version line
  int textureUnits = 0;   // 1: uTex on unit 0; 2: and uShadow on unit 1
  GLuint id = 0;
  bool failed = false;
  long sceneStamp = -1;   // the view whose light and camera it holds
  // Locations are looked up once per name. A name the linker removed yields -1, which is cached as
  // well and which glUniform calls silently ignore.
  std::unordered_map<std::string, GLint> uniforms;
  // Use it after a successful Link, because locations are fixed at link time and the cache is not
  // refreshed.
  GLint operator[](const char* name) {
    auto it = uniforms.find(name);
    if (it == uniforms.end()) it = uniforms.emplace(name, glGetUniformLocation(id, name)).first;
    return it->second;
  }
};

GLuint Compile(GLenum type, const char* src, const std::string& defines, std::string* error) {
  const GLuint s = glCreateShader(type);
  std::string text = ShaderForThisGl(src);
  if (!defines.empty()) text.insert(text.find('\n') + 1, defines);
  const char* source = text.c_str();
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool Link(Program& p, std::string* error) {
  const GLuint v = Compile(GL_VERTEX_SHADER, p.vs, p.defines, error);
  if (!v) return false;
  const GLuint f = Compile(GL_FRAGMENT_SHADER, p.fs, p.defines, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    if (error) *error = std::string("shaders do not link: ") + log;
    glDeleteProgram(p.id);
    p.id = 0;
    return false;
  }
  glUseProgram(p.id);
  if (p.textureUnits >= 1) glUniform1i(p["uTex"], 0);
  if (p.textureUnits >= 2) glUniform1i(p["uShadow"], 1);
  return true;
}

// One vertex input, read from the bound buffer of `Vertex` records (`normalized`: bytes as 0..1).
template <class Vertex>
void Attribute(GLuint index, GLint count, GLenum type, std::size_t offset, bool normalized = false) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, count, type, normalized ? GL_TRUE : GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
}

// Draws the quads of `vertexCount` vertices from `firstVertex` (four a quad) of the bound vertex
// array through the shared quad indices.
void DrawQuads(std::size_t firstVertex, std::size_t vertexCount) {
  glDrawElements(GL_TRIANGLES, GLsizei(vertexCount / 4 * 6), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(firstVertex / 4 * 6 * sizeof(std::uint32_t)));
}

// The mesh programs' variants, by what a material's pixels need.
enum MeshVariant : unsigned { kLit = 1, kShadows = 2, kFog = 4, kMeshVariants = 8 };

std::string MeshDefines(unsigned variant) {
  std::string d;
  if (variant & kLit) d += "#define LIT 1\n";
  if (variant & kShadows) d += "#define SHADOWS 1\n";
  if (variant & kFog) d += "#define FOG 1\n";
  return d;
}

// These overloads write to the program currently in use, so glUseProgram has to come first. This
// one drops alpha, as the shader colours it feeds are vec3.
void Uniform(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }
void Uniform(GLint loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); }
// GL_FALSE because glm stores matrices by column, the order OpenGL expects.
void Uniform(GLint loc, const Matrix4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

std::uint32_t PackColor(const Color& c) { return PackRGBA(c.r, c.g, c.b, c.a); }

}  // namespace

int SceneSamplesFor(std::string_view glRenderer) {
  for (const std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer", "Basic Render"})
    if (glRenderer.find(software) != std::string_view::npos) return 1;
  return 4;
}

struct GlRenderer::Impl {
  Program litMeshes[kMeshVariants], litSkinned[kMeshVariants];
  Program depth, sky, particle, ui, uiPlain, skinnedDepth;
  Program* current = nullptr;  // the program in use
  // The view being drawn, for the lit programs' scene uniforms.
  long viewStamp = 0;
  const FramePlan* plan = nullptr;
  const ViewPlan* view = nullptr;
  Color ambSky, ambGround;
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  std::size_t instanceCapacity = 0;
  GLuint particleVao = 0, particleVbo = 0;
  std::size_t particleCapacity = 0;
  GLuint uiVao = 0, uiVbo = 0;
  std::size_t uiCapacity = 0;
  GLuint quadIbo = 0;  // 0,1,2 0,2,3 per quad, shared by particles and UI
  std::size_t quadCapacity = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  // The multisampled scene target, sized to the drawable when first needed.
  int samples = 1;
  GLenum sceneFormat = GL_RGBA8;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneWidth = 0, sceneHeight = 0;
  bool resolveChecked = false;  // whether the window took the first resolve
  GLuint white = 0, dot = 0;
  // Keyed by address, which a new mesh may reuse after an old one is freed; the uid in the value
  // tells the two apart.
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  // Counts Render calls, not time.
  long frame = 0;

  ~Impl() {
    for (auto& [_, m] : meshes) Release(m);
    for (auto& [_, t] : textures) glDeleteTextures(1, &t.id);
    for (Program* p : AllPrograms())
      if (p->id) glDeleteProgram(p->id);
    const GLuint vaos[] = {emptyVao, particleVao, uiVao};
    glDeleteVertexArrays(3, vaos);
    const GLuint buffers[] = {instanceVbo, particleVbo, uiVbo, quadIbo};
    glDeleteBuffers(4, buffers);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    ReleaseSceneTarget();
    const GLuint texs[] = {shadowTex, white, dot};
    glDeleteTextures(3, texs);
  }

  std::vector<Program*> AllPrograms() {
    std::vector<Program*> all{&depth, &sky, &particle, &ui, &uiPlain, &skinnedDepth};
    for (unsigned v = 0; v < kMeshVariants; ++v) all.insert(all.end(), {&litMeshes[v], &litSkinned[v]});
    return all;
  }

  // Puts `p` in use, linking it first if this is its first use; false when it cannot be made (said
  // once in the log), and whatever it would have drawn is left out.
  bool Use(Program& p) {
    if (!p.id && !p.failed) {
      std::string error;
      if (!Link(p, &error)) {
        p.failed = true;
        Log::Error("the renderer leaves out what needs a shader the driver refused: {}", error);
      }
      current = nullptr;
    }
    if (!p.id) return false;
    if (current != &p) {
      glUseProgram(p.id);
      current = &p;
      ++stats.stateChanges;
    }
    return true;
  }

  // The lit program for a material, with this view's light and camera.
  Program* LitProgram(Program (&variants)[kMeshVariants], const Material& m, bool receiveShadows) {
    unsigned v = 0;
    if (!m.unlit) v |= kLit;
    if (!m.unlit && shadowsOn && receiveShadows) v |= kShadows;
    if (fogOn && m.fog) v |= kFog;
    Program& p = variants[v];
    if (!Use(p)) return nullptr;
    if (p.sceneStamp != viewStamp) {
      SetScene(p, *plan, *view, ambSky, ambGround);
      p.sceneStamp = viewStamp;
    }
    return &p;
  }

  void ReleaseSceneTarget() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    const GLuint rbs[] = {sceneColor, sceneDepth};
    glDeleteRenderbuffers(2, rbs);
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneWidth = sceneHeight = 0;
  }

  // The multisampled target at the drawable's size; false (and multisampling off for good) when
  // the driver refuses it.
  bool SceneTarget(int width, int height) {
    if (samples <= 1) return false;
    if (sceneFbo && sceneWidth == width && sceneHeight == height) return true;
    ReleaseSceneTarget();
    glGenFramebuffers(1, &sceneFbo);
    glGenRenderbuffers(1, &sceneColor);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, sceneFormat, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete || glGetError() != GL_NO_ERROR) {
      ReleaseSceneTarget();
      samples = 1;
      return false;
    }
    sceneWidth = width;
    sceneHeight = height;
    return true;
  }

  static void Release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    if (m.skinVbo) glDeleteBuffers(1, &m.skinVbo);
  }

  // Expects 4 bytes per pixel in tightly packed rows, and leaves the new texture bound on the
  // active unit.
  GLuint MakeTexture(int w, int h, const void* rgba, bool repeat, bool smooth) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    SetSampling(repeat, smooth);
    return id;
  }

  // Works on the texture bound at the moment and must follow the pixel upload, since the mipmaps
  // are computed from level 0.
  static void SetSampling(bool repeat, bool smooth) {
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Tiled textures (ground, fences) shimmer in the distance without mipmaps.
    if (repeat && smooth) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      // The minifying filter has to be set here as well: OpenGL's default asks for mipmaps, and a
      // texture without them would count as incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  }

  // The texture's upload (made or brought up to date), or `fallback` (white, or the round dot)
  // for none; `opaque` says whether every pixel of it has full alpha.
  GLuint TextureFor(const Texture* t, GLuint fallback, bool* opaque = nullptr) {
    if (opaque) *opaque = true;  // both fallbacks are for the UI and meshes white, opaque
    if (!t || t->Width() <= 0 || t->Height() <= 0 ||
        t->Pixels().size() < std::size_t(t->Width()) * std::size_t(t->Height()))
      return fallback;
    GpuTexture& g = textures[t];
    g.lastUsed = frame;
    if (g.id && g.uid == t->Uid() && g.version == t->Version() && g.repeat == t->repeat && g.smooth == t->smooth) {
      if (opaque) *opaque = g.opaque;
      return g.id;
    }
    if (g.id && g.uid != t->Uid()) {
      glDeleteTextures(1, &g.id);
      g.id = 0;
    }
    if (!g.id) {
      g.id = MakeTexture(t->Width(), t->Height(), t->Pixels().data(), t->repeat, t->smooth);
    } else {
      glBindTexture(GL_TEXTURE_2D, g.id);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
      SetSampling(t->repeat, t->smooth);
    }
    g.opaque = std::all_of(t->Pixels().begin(), t->Pixels().end(), [](std::uint32_t px) { return (px >> 24) == 0xffu; });
    if (opaque) *opaque = g.opaque;
    g.uid = t->Uid();
    g.version = t->Version();
    g.repeat = t->repeat;
    g.smooth = t->smooth;
    return g.id;
  }

  GpuMesh* MeshFor(const Mesh* m) {
    GpuMesh& g = meshes[m];
    g.lastUsed = frame;
    if (g.vao && g.uid == m->Uid() && g.version == m->Version()) return &g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      Attribute<MeshVertex>(0, 3, GL_FLOAT, offsetof(MeshVertex, px));
      Attribute<MeshVertex>(1, 3, GL_FLOAT, offsetof(MeshVertex, nx));
      Attribute<MeshVertex>(2, 2, GL_FLOAT, offsetof(MeshVertex, u));
      Attribute<MeshVertex>(3, 4, GL_UNSIGNED_BYTE, offsetof(MeshVertex, color), true);
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
      for (int col = 0; col < 4; ++col) {
        glEnableVertexAttribArray(GLuint(4 + col));
        glVertexAttribDivisor(GLuint(4 + col), 1);
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    }
    std::vector<MeshVertex> verts(m->positions.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
      const Vector3& p = m->positions[i];
      const Vector3 n = i < m->normals.size() ? m->normals[i] : vec::Up;
      const Vector2 uv = i < m->uvs.size() ? m->uvs[i] : Vector2(0.f);
      const std::uint32_t c = i < m->colors.size() ? PackColor(m->colors[i]) : 0xffffffffu;
      verts[i] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c};
    }
    // Indices past the end of the vertices would read outside the buffer: drop those triangles.
    std::vector<std::uint32_t> idx;
    idx.reserve(m->indices.size());
    for (std::size_t t = 0; t + 2 < m->indices.size(); t += 3) {
      const auto a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
      if (a < verts.size() && b < verts.size() && c < verts.size()) idx.insert(idx.end(), {a, b, c});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
    g.indexCount = GLsizei(idx.size());
    if (m->joints.size() == verts.size() && m->weights.size() == verts.size() && !verts.empty()) {
      std::vector<SkinVertex> skin(verts.size());
      for (std::size_t i = 0; i < skin.size(); ++i)
        for (int c = 0; c < 4; ++c) {
          skin[i].joints[c] = m->joints[i][std::size_t(c)];
          skin[i].weights[c] = std::uint8_t(std::lround(mathf::Clamp01(m->weights[i][c]) * 255.f));
        }
      if (!g.skinVbo) glGenBuffers(1, &g.skinVbo);
      glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skin.size() * sizeof(SkinVertex)), skin.data(), GL_STATIC_DRAW);
      Attribute<SkinVertex>(8, 4, GL_UNSIGNED_BYTE, offsetof(SkinVertex, joints));
      Attribute<SkinVertex>(9, 4, GL_UNSIGNED_BYTE, offsetof(SkinVertex, weights), true);
    }
    g.uid = m->Uid();
    g.version = m->Version();
    return &g;
  }

  // Grows the shared index buffer by doubling from 1024, so 3000 quads give room for 4096. The
  // buffer keeps its name, and vertex arrays that refer to it need no update.
  void EnsureQuadIndices(std::size_t quads) {
    if (quads <= quadCapacity) return;
    std::size_t cap = std::max<std::size_t>(1024, quadCapacity);
    while (cap < quads) cap *= 2;
    std::vector<std::uint32_t> idx(cap * 6);
    for (std::size_t q = 0; q < cap; ++q) {
      // Quad 2 starts at vertex 8 and gets 8, 9, 10 and 8, 10, 11.
      const auto b = std::uint32_t(q * 4);
      const std::uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::memcpy(&idx[q * 6], six, sizeof six);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
    quadCapacity = cap;
  }

  // Replaces the buffer's contents from offset 0. Growth at least doubles: with 1000 bytes of
  // room, 1200 bytes make it 2000 and 5000 make it 5000.
  static void Upload(GLuint vbo, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > capacity) {
      capacity = std::max(bytes, capacity * 2);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    } else {
      // Asking for new storage of the same size lets the driver keep the old block for draws still
      // in flight, instead of waiting for them.
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);  // orphan
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
  }

  void SetMaterial(Program& p, const Material& m) {
    glUniform4f(p["uColor"], m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform4f(p["uUvTransform"], m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
    glUniform2f(p["uFog"], fogStart, fogEnd);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture.get(), white));
  }

  // The view's light, fog and shadow map, for the lit mesh shaders.
  static void SetScene(Program& p, const FramePlan& plan, const ViewPlan& view, const Color& ambSky, const Color& ambGround) {
    Uniform(p["uViewProj"], view.viewProj);
    Uniform(p["uLightViewProj"], plan.lightViewProj);
    Uniform(p["uSunDir"], plan.sunDirection);
    Uniform(p["uSunColor"], plan.sunColor);
    Uniform(p["uAmbSky"], ambSky);
    Uniform(p["uAmbGround"], ambGround);
    Uniform(p["uEye"], view.eye);
    Uniform(p["uFogColor"], plan.settings.fogColor);
    glUniform1f(p["uShadowStrength"], plan.shadowStrength);
    glUniform1f(p["uShadowTexel"], 1.f / float(GlRenderer::kShadowMapSize));
  }

  // Mesh batches: lit, each with its material's program, or (`lit` false) into the shadow map
  // with the program in use.
  void DrawBatches(const std::vector<DrawBatch>& batches, bool lit) {
    for (const DrawBatch& b : batches) {
      GpuMesh* g = MeshFor(b.mesh);
      if (!g->indexCount) continue;
      Program* p = lit ? LitProgram(litMeshes, *b.material, b.receiveShadows) : nullptr;
      if (lit && !p) continue;
      glBindVertexArray(g->vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
      for (int col = 0; col < 4; ++col)
        glVertexAttribPointer(GLuint(4 + col), 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                              reinterpret_cast<void*>(std::size_t(b.firstInstance) * sizeof(Matrix4) + std::size_t(col) * 16));
      if (p) SetMaterial(*p, *b.material);
      glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.instanceCount));
      ++stats.drawCalls;
      stats.stateChanges += lit ? 3 : 2;  // vertex array, instance pointers, and the material's texture
    }
  }

  // Skinned meshes one by one: the palette, then the mesh with its one model matrix; lit or into
  // the shadow map with the program in use.
  void DrawSkinned(const std::vector<SkinnedDraw>& draws, const std::vector<Matrix4>& bones, bool lit) {
    for (const SkinnedDraw& d : draws) {
      GpuMesh* g = MeshFor(d.mesh);
      if (!g->indexCount || !g->skinVbo || d.firstBone + d.boneCount > bones.size()) continue;
      Program* p = lit ? LitProgram(litSkinned, *d.material, d.receiveShadows) : current;
      if (!p) continue;
      glBindVertexArray(g->vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
      for (int col = 0; col < 4; ++col)
        glVertexAttribPointer(GLuint(4 + col), 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                              reinterpret_cast<void*>(std::size_t(d.instance) * sizeof(Matrix4) + std::size_t(col) * 16));
      glUniformMatrix4fv((*p)["uBones"], GLsizei(d.boneCount), GL_FALSE, glm::value_ptr(bones[d.firstBone]));
      if (lit) SetMaterial(*p, *d.material);
      glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, 1);
      ++stats.drawCalls;
      stats.stateChanges += lit ? 4 : 3;  // vertex array, instance pointer, bone palette, texture
    }
  }

  GlRenderer::FrameStats stats;  // this frame's so far

  // Frame-wide values that Render sets before the view passes and DrawBatches combines with each
  // material.
  bool shadowsOn = false, fogOn = false;
  float fogStart = 0.f, fogEnd = 1.f;

  // Runs on every 120th frame, so an upload goes after 601 to 720 idle frames. The keys are not
  // dereferenced, so the mesh or texture may be long gone.
  void Collect() {
    // Uploads nobody drew for ten seconds or so go; the game makes most meshes once per scene.
    constexpr long kKeepFrames = 600;
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > kKeepFrames) {
        Release(it->second);
        // erase returns the next element; advancing the erased iterator would be invalid.
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastUsed > kKeepFrames) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }
};

// Defined here rather than in the header, because destroying the pointer to Impl needs the
// complete type.
GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string* error, int samples) {
  impl_ = std::make_unique<Impl>();
  Impl& r = *impl_;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  r.samples = std::max(1, std::min(samples, int(maxSamples)));
  // A resolve copies between like formats only: the window's, with or without alpha.
  GLint alphaBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, kBackBuffer, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
  r.sceneFormat = alphaBits > 0 ? GL_RGBA8 : GL_RGB8;
  while (glGetError() != GL_NO_ERROR) {
  }
  for (unsigned v = 0; v < kMeshVariants; ++v) {
    r.litMeshes[v] = {kMeshVs.c_str(), kMeshFs, MeshDefines(v), 2};
    r.litSkinned[v] = {kSkinnedVs.c_str(), kMeshFs, MeshDefines(v), 2};
  }
  r.depth = {kDepthVs.c_str(), kDepthFs};
  r.skinnedDepth = {kSkinnedDepthVs.c_str(), kDepthFs};
  r.sky = {kSkyVs, kSkyFs};
  r.particle = {kParticleVs.c_str(), kTexturedFs, "#define TEXTURED 1\n", 1};
  r.ui = {kUiVs.c_str(), kTexturedFs, "#define TEXTURED 1\n", 1};
  r.uiPlain = {kUiVs.c_str(), kTexturedFs};
  // The UI's programs now: every screen draws them, and a driver that cannot run them cannot
  // show the game at all. The others follow when first drawn.
  for (Program* p : {&r.ui, &r.uiPlain})
    if (!Link(*p, error)) return false;
  glGenVertexArrays(1, &r.emptyVao);
  glGenBuffers(1, &r.instanceVbo);
  glGenBuffers(1, &r.quadIbo);

  glGenVertexArrays(1, &r.particleVao);
  glGenBuffers(1, &r.particleVbo);
  glBindVertexArray(r.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, r.particleVbo);
  Attribute<ParticleVertex>(0, 3, GL_FLOAT, offsetof(ParticleVertex, x));
  Attribute<ParticleVertex>(1, 2, GL_FLOAT, offsetof(ParticleVertex, u));
  Attribute<ParticleVertex>(2, 4, GL_UNSIGNED_BYTE, offsetof(ParticleVertex, color), true);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.quadIbo);

  glGenVertexArrays(1, &r.uiVao);
  glGenBuffers(1, &r.uiVbo);
  glBindVertexArray(r.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, r.uiVbo);
  Attribute<engine::UiVertex>(0, 2, GL_FLOAT, offsetof(engine::UiVertex, x));
  Attribute<engine::UiVertex>(1, 2, GL_FLOAT, offsetof(engine::UiVertex, u));
  Attribute<engine::UiVertex>(2, 4, GL_UNSIGNED_BYTE, offsetof(engine::UiVertex, color), true);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.quadIbo);
  glBindVertexArray(0);
  r.EnsureQuadIndices(1024);

  const std::uint32_t whitePixel = 0xffffffffu;
  r.white = r.MakeTexture(1, 1, &whitePixel, true, false);
  // The default particle: a soft round dot.
  constexpr int kDot = 32;
  std::vector<std::uint32_t> dot(kDot * kDot);
  for (int y = 0; y < kDot; ++y)
    for (int x = 0; x < kDot; ++x) {
      const float dx = (float(x) + 0.5f) / kDot * 2.f - 1.f, dy = (float(y) + 0.5f) / kDot * 2.f - 1.f;
      const float a = mathf::Clamp01(1.f - std::sqrt(dx * dx + dy * dy));
      dot[std::size_t(y * kDot + x)] = PackRGBA(1.f, 1.f, 1.f, a * a * (3.f - 2.f * a));
    }
  r.dot = r.MakeTexture(kDot, kDot, dot.data(), false, true);

  glGenTextures(1, &r.shadowTex);
  glBindTexture(GL_TEXTURE_2D, r.shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, kDepthUploadType, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &r.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r.shadowTex, 0);
  DrawNoColor();
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "the shadow map cannot be made on this OpenGL driver";
    return false;
  }

  glUseProgram(0);
  if (glGetError() != GL_NO_ERROR && error) {
    *error = "the OpenGL driver refused to set up the renderer";
    return false;
  }
  return true;
}

void GlRenderer::Render(const FramePlan& plan, const engine::UiDrawList* ui, const Viewport& vp) {
  Impl& r = *impl_;
  ++r.frame;
  r.stats = {};
  r.current = nullptr;  // another user of the context may have changed it
  glUseProgram(0);
  const float sx = vp.windowWidth > 0 ? float(vp.drawableWidth) / float(vp.windowWidth) : 1.f;
  const float sy = vp.windowHeight > 0 ? float(vp.drawableHeight) / float(vp.windowHeight) : 1.f;

  // The scene goes to the multisampled target when it draws anything; views that only clear
  // to a colour look the same resolved or not, so those clear the window itself.
  const bool sceneDraws = std::any_of(plan.views.begin(), plan.views.end(), [](const ViewPlan& v) {
    return v.clear == Camera::ClearFlags::Skybox || !v.opaque.empty() || !v.skinned.empty() || !v.transparent.empty() ||
           !v.particles.empty();
  });
  const bool multisampled = sceneDraws && r.SceneTarget(vp.drawableWidth, vp.drawableHeight);
  const GLuint target = multisampled ? r.sceneFbo : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, vp.drawableWidth, vp.drawableHeight);
  glDepthMask(GL_TRUE);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  Impl::Upload(r.instanceVbo, r.instanceCapacity, plan.instances.data(), plan.instances.size() * sizeof(Matrix4));

  // Shadow map.
  r.shadowsOn = plan.shadows && (!plan.shadowCasters.empty() || !plan.skinnedShadowCasters.empty());
  if (r.shadowsOn) {
    glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // thin planes and open meshes cast shadows from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.f, 4.f);
    if (r.Use(r.depth)) {
      Uniform(r.depth["uViewProj"], plan.lightViewProj);
      r.DrawBatches(plan.shadowCasters, false);
    }
    if (!plan.skinnedShadowCasters.empty() && r.Use(r.skinnedDepth)) {
      Uniform(r.skinnedDepth["uViewProj"], plan.lightViewProj);
      r.DrawSkinned(plan.skinnedShadowCasters, plan.bones, false);
    }
    r.stats.stateChanges += 2;  // the shadow pass's target and raster state
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
  }

  const RenderSettings& s = plan.settings;
  r.fogOn = s.fog;
  r.fogStart = s.fogStartDistance;
  r.fogEnd = s.fogEndDistance;
  r.plan = &plan;
  const Color ambSky{s.ambientSky.r * s.ambientIntensity, s.ambientSky.g * s.ambientIntensity, s.ambientSky.b * s.ambientIntensity, 1.f};
  const Color ambGround{s.ambientGround.r * s.ambientIntensity, s.ambientGround.g * s.ambientIntensity,
                        s.ambientGround.b * s.ambientIntensity, 1.f};

  if (!plan.particleVertices.empty()) {
    Impl::Upload(r.particleVbo, r.particleCapacity, plan.particleVertices.data(),
                 plan.particleVertices.size() * sizeof(ParticleVertex));
    r.EnsureQuadIndices(plan.particleVertices.size() / 4);
  }

  glEnable(GL_SCISSOR_TEST);
  for (const ViewPlan& view : plan.views) {
    const GLint x = GLint(view.pixelRect.x * sx), y = GLint(view.pixelRect.y * sy);
    const GLsizei w = std::max(1, GLsizei(view.pixelRect.z * sx + 0.5f)), h = std::max(1, GLsizei(view.pixelRect.w * sy + 0.5f));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    switch (view.clear) {
      case Camera::ClearFlags::SolidColor:
        glClearColor(view.background.r, view.background.g, view.background.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case Camera::ClearFlags::Skybox:
        glClear(GL_DEPTH_BUFFER_BIT);  // the sky itself comes after the opaque scene
        break;
      case Camera::ClearFlags::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case Camera::ClearFlags::Nothing:
        break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // our triangles face the side from which they run clockwise
    glDisable(GL_BLEND);
    ++r.viewStamp;
    r.view = &view;
    r.ambSky = ambSky;
    r.ambGround = ambGround;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, r.shadowTex);
    glActiveTexture(GL_TEXTURE0);
    r.stats.stateChanges += 1;  // the view's raster state
    r.DrawBatches(view.opaque, true);
    r.DrawSkinned(view.skinned, plan.bones, true);

    if (view.clear == Camera::ClearFlags::Skybox) {
      // After the opaque scene, at the far plane, so its shader runs only on the pixels the
      // ground and the scenery left open, not on the whole view first.
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
      if (r.Use(r.sky)) {
        Uniform(r.sky["uInvViewProj"], glm::inverse(view.viewProj));
        Uniform(r.sky["uTop"], s.skyTop);
        Uniform(r.sky["uHorizon"], s.skyHorizon);
        Uniform(r.sky["uGround"], s.skyGround);
        Uniform(r.sky["uSunDir"], plan.sunDirection);
        Uniform(r.sky["uSunColor"], plan.sunColor);
        glBindVertexArray(r.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++r.stats.drawCalls;
      }
      r.stats.stateChanges += 2;  // depth writes and culling, off and on again
      glDepthMask(GL_TRUE);
      glEnable(GL_CULL_FACE);
    }

    if (!view.transparent.empty()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      r.DrawBatches(view.transparent, true);
    }

    if (!view.particles.empty() && r.Use(r.particle)) {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
      Uniform(r.particle["uViewProj"], view.viewProj);
      glBindVertexArray(r.particleVao);
      glActiveTexture(GL_TEXTURE0);
      for (const ParticleBatch& pb : view.particles) {
        glBlendFunc(GL_SRC_ALPHA, pb.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, r.TextureFor(pb.texture, r.dot));
        DrawQuads(std::size_t(pb.firstVertex), std::size_t(pb.vertexCount));
        ++r.stats.drawCalls;
        r.stats.stateChanges += 2;  // blending and texture
      }
    }
    glDepthMask(GL_TRUE);
  }

  if (multisampled) {
    glDisable(GL_SCISSOR_TEST);  // the resolve is the whole picture
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    while (!r.resolveChecked && glGetError() != GL_NO_ERROR) {
    }
    glBlitFramebuffer(0, 0, vp.drawableWidth, vp.drawableHeight, 0, 0, vp.drawableWidth, vp.drawableHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!r.resolveChecked) {
      r.resolveChecked = true;
      // A window whose format the driver will not resolve into would show the UI over black:
      // from the next frame on the scene is drawn straight into it instead.
      if (glGetError() != GL_NO_ERROR) {
        Log::Info("the driver cannot resolve the multisampled scene into the window; drawing one sample a pixel");
        r.ReleaseSceneTarget();
        r.samples = 1;
      }
    }
    r.stats.stateChanges += 2;  // the target, and back to the window
  }

  // The UI over everything, in the window's pixels scaled to the drawable.
  if (ui && !ui->batches.empty() && !ui->vertices.empty() && ui->width > 0 && ui->height > 0) {
    glViewport(0, 0, vp.drawableWidth, vp.drawableHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    bool blending = true;
    Impl::Upload(r.uiVbo, r.uiCapacity, ui->vertices.data(), ui->vertices.size() * sizeof(engine::UiVertex));
    r.EnsureQuadIndices(ui->vertices.size() / 4);
    glBindVertexArray(r.uiVao);
    glActiveTexture(GL_TEXTURE0);
    const float ux = float(vp.drawableWidth) / float(ui->width), uy = float(vp.drawableHeight) / float(ui->height);
    const std::size_t total = ui->vertices.size();
    for (const engine::UiBatch& b : ui->batches) {
      if (b.vertexCount < 4 || std::size_t(b.firstVertex) + b.vertexCount > total) continue;
      // Plain quads skip the texture; quads that cover what lies below them entirely skip the
      // blend, which reads every pixel back. The picture is the same either way.
      bool opaque = true;
      const GLuint texture = b.texture ? r.TextureFor(b.texture, r.white, &opaque) : r.white;
      Program& p = b.texture ? r.ui : r.uiPlain;
      if (!r.Use(p)) continue;
      if (p.sceneStamp != r.frame) {
        glUniform2f(p["uScreen"], float(ui->width), float(ui->height));
        p.sceneStamp = r.frame;
      }
      const auto first = ui->vertices.begin() + b.firstVertex;
      opaque = opaque && std::all_of(first, first + b.vertexCount, [](const engine::UiVertex& v) { return (v.color >> 24) == 0xffu; });
      if (opaque == blending) {
        blending = !opaque;
        if (blending) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        ++r.stats.stateChanges;
      }
      if (b.clipped) {
        glEnable(GL_SCISSOR_TEST);
        const GLint cx = GLint(float(b.clipX) * ux);
        const GLint cy = GLint(float(ui->height - (b.clipY + b.clipHeight)) * uy);
        glScissor(cx, cy, std::max(0, GLsizei(float(b.clipWidth) * ux + 0.5f)), std::max(0, GLsizei(float(b.clipHeight) * uy + 0.5f)));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      if (b.texture) glBindTexture(GL_TEXTURE_2D, texture);
      DrawQuads(std::size_t(b.firstVertex), std::size_t(b.vertexCount));
      ++r.stats.drawCalls;
      r.stats.stateChanges += b.texture ? 2 : 1;  // scissor, and texture
    }
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  if (r.frame % 120 == 0) r.Collect();
}

const GlRenderer::FrameStats& GlRenderer::LastFrameStats() const { return impl_->stats; }

int GlRenderer::SceneSamples() const { return impl_->samples; }

// Call it after Render and before the buffers are swapped, as the back buffer's contents are
// undefined after a swap.
void GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
  rgba.resize(std::size_t(width) * std::size_t(height) * 4);
  // Rows are packed without padding, which matches the size reserved above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
  // OpenGL's rows start at the bottom; PNG's at the top.
  const std::size_t row = std::size_t(width) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from both ends towards the middle: with height 5 the pairs are 0 and 4, 1 and 3,
  // and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = rgba.data() + std::size_t(y) * row;
    std::uint8_t* b = rgba.data() + std::size_t(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace px::render
