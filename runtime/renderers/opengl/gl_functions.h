// gl_functions.h - the OpenGL functions the OpenGL renderer calls, loaded by name.
//
// The addresses come from the platform (SDL_GL_GetProcAddress in the screen's context), which
// works alike for GLX, EGL and the Mac's OpenGL; nothing is called through libGL's exports.
// <GL/gl.h> gives the types and constants only. Fixed-function OpenGL 1.3 is all we need. Each
// function is named once, in QM_GL_FUNCTIONS, which makes both the pointer and its loading.
#pragma once

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "runtime/platforms/platform.h"

// X(name without the gl prefix, result type, parameter list) for every function the renderer
// needs.
#define QM_GL_FUNCTIONS(X)                                                          \
    X(BindTexture, void, (GLenum, GLuint))                                          \
    X(BlendFunc, void, (GLenum, GLenum))                                            \
    X(Clear, void, (GLbitfield))                                                    \
    X(ClearColor, void, (GLfloat, GLfloat, GLfloat, GLfloat))                       \
    X(ColorPointer, void, (GLint, GLenum, GLsizei, const void*))                    \
    X(DeleteTextures, void, (GLsizei, const GLuint*))                               \
    X(Disable, void, (GLenum))                                                      \
    X(DisableClientState, void, (GLenum))                                           \
    X(DrawArrays, void, (GLenum, GLint, GLsizei))                                   \
    X(Enable, void, (GLenum))                                                       \
    X(EnableClientState, void, (GLenum))                                            \
    X(Finish, void, ())                                                             \
    X(GenTextures, void, (GLsizei, GLuint*))                                        \
    X(GetError, GLenum, ())                                                         \
    X(GetIntegerv, void, (GLenum, GLint*))                                          \
    X(GetString, const GLubyte*, (GLenum))                                          \
    X(LoadIdentity, void, ())                                                       \
    X(MatrixMode, void, (GLenum))                                                   \
    X(Ortho, void, (GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble))    \
    X(PixelStorei, void, (GLenum, GLint))                                           \
    X(PointSize, void, (GLfloat))                                                   \
    X(ReadBuffer, void, (GLenum))                                                   \
    X(ReadPixels, void, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))    \
    X(TexCoordPointer, void, (GLint, GLenum, GLsizei, const void*))                 \
    X(TexEnvi, void, (GLenum, GLenum, GLint))                                       \
    X(TexImage2D, void,                                                             \
      (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)) \
    X(TexParameteri, void, (GLenum, GLenum, GLint))                                 \
    X(VertexPointer, void, (GLint, GLenum, GLsizei, const void*))                   \
    X(Viewport, void, (GLint, GLint, GLsizei, GLsizei))

struct GlFunctions {
#define QM_GL_POINTER(name, result, parameters) result(GLAPIENTRY* name) parameters = nullptr;
    QM_GL_FUNCTIONS(QM_GL_POINTER)
#undef QM_GL_POINTER
    // Optional (OpenGL 4.5 or GL_ARB_clip_control); null when the context lacks it.
    void(GLAPIENTRY* ClipControl)(GLenum, GLenum) = nullptr;

    // True when the current context offers glClipControl: OpenGL 4.5, or the extension.
    bool has_clip_control() const {
        const char* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
        int major = 0;
        int minor = 0;
        if (version && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
            (major > 4 || (major == 4 && minor >= 5))) {
            return true;
        }
        const char* extensions = reinterpret_cast<const char*>(GetString(GL_EXTENSIONS));
        return extensions && std::strstr(extensions, "GL_ARB_clip_control") != nullptr;
    }

    // Fills every pointer from the platform's current context; false, naming the first function
    // that is missing, when there is no context or the context lacks one.
    bool load(Platform& platform, std::string& error) {
        auto get = [&](auto& pointer, const char* name) {
            void* address = platform.gl_proc(name);
            if (!address) {
                error = std::string("the OpenGL function ") + name + " is not available";
                return false;
            }
            pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(address);
            return true;
        };
#define QM_GL_LOAD(name, result, parameters) \
    if (!get(name, "gl" #name)) return false;
        QM_GL_FUNCTIONS(QM_GL_LOAD)
#undef QM_GL_LOAD
        return !has_clip_control() || get(ClipControl, "glClipControl");
    }
};
