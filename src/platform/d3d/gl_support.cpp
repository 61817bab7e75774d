/*
 * Makes a short-lived hidden window and GL context to read the version and the framebuffer-object
 * extension, then judges the result; without a context the defaults remain and are judged
 * insufficient.
 */
#include "platform/d3d/gl_support.h"

#include <SDL.h>

#include <cstdio>

#include "platform/d3d/gl_api.h"

TGLSupport ProbeGLSupport()
{
    TGLSupport support;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return support;
    SDL_GL_ResetAttributes();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
        return support;
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        SDL_GL_MakeCurrent(window, context);
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        support.Present = version != nullptr;
        // Text starting with "2.1" yields 2 and 1; unless both numbers parse, both go back to 0,
        // which IsGLSufficient rejects.
        if (version && std::sscanf(version, "%d.%d", &support.Major, &support.Minor) != 2)
            support.Major = support.Minor = 0;
        support.FramebufferObjects = SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") == SDL_TRUE;
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return support;
}

bool IsGLSufficient(const TGLSupport& support)
{
    // The minor number counts only for major 2, so 3.0 passes and 2.0 does not.
    const bool version = support.Major > 2 || (support.Major == 2 && support.Minor >= 1);
    return support.Present && version && support.FramebufferObjects;
}
