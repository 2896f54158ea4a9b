// A linked GLSL program with its uniform locations looked up once. Owned by the renderer that built it.
#pragma once

#include <string>
#include <unordered_map>

#include "gl_api.h"
#include "render_frame.h"

namespace frontend {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Stages are bodies without a #version line (see ShaderSource). False, with the compiler's message in
    // `error`, when a stage does not compile or the program does not link.
    bool Build(const char* vertexBody, const char* fragmentBody, std::string& error);
    void Use() const { glUseProgram(program); }
    // -1 for a uniform the program does not have (GL ignores sets to -1).
    GLint Location(const char* name);

    void Set(const char* name, int v) { glUniform1i(Location(name), v); }
    void Set(const char* name, float v) { glUniform1f(Location(name), v); }
    void Set(const char* name, const Vector2& v) { glUniform2f(Location(name), v.x, v.y); }
    void Set(const char* name, const Vector3& v) { glUniform3f(Location(name), v.x, v.y, v.z); }
    void Set(const char* name, const Color& c) { glUniform4f(Location(name), c.r, c.g, c.b, c.a); }
    void Set(const char* name, const Matrix4& m);
    void Set(const char* name, const glm::mat3& m);

private:
    GLuint program = 0;
    std::unordered_map<std::string, GLint> locations;
};

}  // namespace frontend
