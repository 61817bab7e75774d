#pragma once
// What the system's OpenGL offers, asked of a hidden window before the
// device exists: the device layer needs OpenGL 2.1 with framebuffer objects.

struct TGLSupport {
    bool Present = false; // a context could be made at all
    int Major = 0;
    int Minor = 0;
    bool FramebufferObjects = false;
};

TGLSupport ProbeGLSupport();

// Whether the device layer can run on it.
bool IsGLSufficient(const TGLSupport& support);
