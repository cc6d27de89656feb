// gl_functions.h - the OpenGL functions the OpenGL renderer calls, loaded by name.
//
// The addresses come from the platform (SDL_GL_GetProcAddress in the screen's context), which
// works alike for GLX, EGL and the Mac's OpenGL; nothing is called through libGL's exports.
// <GL/gl.h> gives the types and constants only. Fixed-function OpenGL 1.3 is all we need.
#pragma once

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "runtime/platforms/platform.h"

struct GlFunctions {
    void(GLAPIENTRY* BindTexture)(GLenum, GLuint) = nullptr;
    void(GLAPIENTRY* BlendFunc)(GLenum, GLenum) = nullptr;
    void(GLAPIENTRY* Clear)(GLbitfield) = nullptr;
    void(GLAPIENTRY* ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void(GLAPIENTRY* ColorPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(GLAPIENTRY* DeleteTextures)(GLsizei, const GLuint*) = nullptr;
    void(GLAPIENTRY* Disable)(GLenum) = nullptr;
    void(GLAPIENTRY* DisableClientState)(GLenum) = nullptr;
    void(GLAPIENTRY* DrawArrays)(GLenum, GLint, GLsizei) = nullptr;
    void(GLAPIENTRY* Enable)(GLenum) = nullptr;
    void(GLAPIENTRY* EnableClientState)(GLenum) = nullptr;
    void(GLAPIENTRY* Finish)() = nullptr;
    void(GLAPIENTRY* GenTextures)(GLsizei, GLuint*) = nullptr;
    GLenum(GLAPIENTRY* GetError)() = nullptr;
    void(GLAPIENTRY* GetIntegerv)(GLenum, GLint*) = nullptr;
    const GLubyte*(GLAPIENTRY* GetString)(GLenum) = nullptr;
    void(GLAPIENTRY* LoadIdentity)() = nullptr;
    void(GLAPIENTRY* MatrixMode)(GLenum) = nullptr;
    void(GLAPIENTRY* Ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) = nullptr;
    void(GLAPIENTRY* PixelStorei)(GLenum, GLint) = nullptr;
    void(GLAPIENTRY* PointSize)(GLfloat) = nullptr;
    void(GLAPIENTRY* ReadBuffer)(GLenum) = nullptr;
    void(GLAPIENTRY* ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
    void(GLAPIENTRY* TexCoordPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(GLAPIENTRY* TexEnvi)(GLenum, GLenum, GLint) = nullptr;
    void(GLAPIENTRY* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                 const void*) = nullptr;
    void(GLAPIENTRY* TexParameteri)(GLenum, GLenum, GLint) = nullptr;
    void(GLAPIENTRY* VertexPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(GLAPIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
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
        bool ok = true;
        auto get = [&](auto& pointer, const char* name) {
            if (!ok) return;
            void* address = platform.gl_proc(name);
            if (!address) {
                error = std::string("the OpenGL function ") + name + " is not available";
                ok = false;
                return;
            }
            pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(address);
        };
        get(BindTexture, "glBindTexture");
        get(BlendFunc, "glBlendFunc");
        get(Clear, "glClear");
        get(ClearColor, "glClearColor");
        get(ColorPointer, "glColorPointer");
        get(DeleteTextures, "glDeleteTextures");
        get(Disable, "glDisable");
        get(DisableClientState, "glDisableClientState");
        get(DrawArrays, "glDrawArrays");
        get(Enable, "glEnable");
        get(EnableClientState, "glEnableClientState");
        get(Finish, "glFinish");
        get(GenTextures, "glGenTextures");
        get(GetError, "glGetError");
        get(GetIntegerv, "glGetIntegerv");
        get(GetString, "glGetString");
        get(LoadIdentity, "glLoadIdentity");
        get(MatrixMode, "glMatrixMode");
        get(Ortho, "glOrtho");
        get(PixelStorei, "glPixelStorei");
        get(PointSize, "glPointSize");
        get(ReadBuffer, "glReadBuffer");
        get(ReadPixels, "glReadPixels");
        get(TexCoordPointer, "glTexCoordPointer");
        get(TexEnvi, "glTexEnvi");
        get(TexImage2D, "glTexImage2D");
        get(TexParameteri, "glTexParameteri");
        get(VertexPointer, "glVertexPointer");
        get(Viewport, "glViewport");
        if (ok && has_clip_control()) get(ClipControl, "glClipControl");
        return ok;
    }
};
