// The GL renderer's shaders: their sources and the compile and link of a program.

#include <array>
#include <string>

#include "engine/platform/GlRendererImpl.h"

namespace engine::gl {

// Lit shapes, one instance per drawn object: its model matrix and its colour arrive as
// per-instance attributes. Faces are shaded flat, with the normal taken from the screen-space
// change of the world position, so a mesh needs no normals and shares every corner between its
// faces (a box has 8 vertices instead of 24): a software renderer pays per vertex.
const char* const kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// A sun from above, behind the viewer's left shoulder, and a sky that lights faces turned up
// more than faces turned down; no texture, no shadow maps. BoxFaces lights boxes the same way.
const char* const kLitFragment = R"(in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLightDirection;
uniform vec3 uEye;
uniform vec3 uForward;
uniform bool uOrthographic;
out vec4 fragColor;
void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toEye = uOrthographic ? -uForward : uEye - vWorld;
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    float sun = max(dot(n, uLightDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = vColor.rgb * (0.38 + 0.32 * sky + 0.42 * sun);
    fragColor = vec4(min(lit, vec3(1.0)), vColor.a);
}
)";

// Boxes' faces, lit on the processor (BoxFaces): each face has one colour, so the pixels only
// take it.
const char* const kFaceVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kFaceFragment = R"(flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Textured quads: UI images (the sprite's colours times the tint) and text (the atlas's
// coverage as alpha times the colour).
const char* const kQuadVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* const kQuadFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uCoverage;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    fragColor = uCoverage ? vec4(vColor.rgb, vColor.a * texel.r) : texel * vColor;
}
)";

namespace {

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    // The version line of this build's GLSL, then the shader's body.
    const char* sources[] = {kShaderHeader, source};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("a shader does not compile: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!vs || !fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("a shader program does not link: ") + log.data();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace engine::gl
