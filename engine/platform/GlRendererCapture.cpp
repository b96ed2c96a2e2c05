// The offscreen capture of a GlRenderer: the scene drawn into a framebuffer of its own and
// written as a PNG.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The implementation lives in libstb.
#include <stb_image_write.h>

#include "engine/platform/GlRendererImpl.h"

namespace engine {

// Renders into temporary colour and depth buffers, reads the pixels back, and frees the GL objects
// before the file is written, so failures release them as well. Framebuffer 0 is bound on return.
bool GlRenderer::DrawToPng(glm::ivec2 size, const std::filesystem::path& path, std::string& error) {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The cast comes first so that the whole product is computed in std::size_t, not int.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size.x) * size.y * 4);
    if (ok) {
        // A list of its own, leaving the one OnDraw fills untouched.
        SceneDrawList list;
        list.Collect(scene_);
        Draw(list, size);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        error = "the offscreen framebuffer cannot be made";
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &framebuffer);
    if (!ok) {
        return false;
    }
    // GL's first row is the bottom one; a PNG starts at the top. The picture is opaque.
    std::size_t stride = static_cast<std::size_t>(size.x) * 4;
    std::vector<unsigned char> rows(pixels.size());
    for (int y = 0; y < size.y; ++y) {
        // Rows are mirrored vertically: at a height of 960, output row 0 comes from row 959 and
        // row 959 from row 0.
        std::copy_n(pixels.data() + static_cast<std::size_t>(size.y - 1 - y) * stride, stride,
                    rows.data() + static_cast<std::size_t>(y) * stride);
    }
    // Blending also changes the stored alpha: a source alpha of 0.28 over 1 leaves 0.28 * 0.28 +
    // 0.72, about 0.8, which would show as see-through in the PNG. Index 3 is the first pixel's
    // alpha byte.
    for (std::size_t i = 3; i < rows.size(); i += 4) {
        rows[i] = 255;
    }
    if (stbi_write_png(path.string().c_str(), size.x, size.y, 4, rows.data(), static_cast<int>(stride)) ==
        0) {
        error = path.string() + ": the screenshot cannot be written";
        return false;
    }
    return true;
}

} // namespace engine
