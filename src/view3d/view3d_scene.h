#pragma once

#include "view3d/trajectory3d.h"

#include <string>
#include <vector>

namespace kivo {

/// The OpenGL side of the 3-D view: the trajectory and the axes in display list 2, the axis
/// names, and the unrotated and rotated views, in the fixed-function calls of OpenGL 1.x with
/// GLU and GLUT's Helvetica 18 bitmap font. Every member that draws needs the view's
/// context current.
class View3DScene {
public:
    /// What one drawing of the scene needs: the table and its rows, the drawing area's size
    /// in pixels (TW, TH) and the scale GSX.
    struct Frame {
        const XArray* x = nullptr;
        int last = 0;
        int width = 1, height = 1;
        double scale = 1;
        Placing3D placing; ///< "Fit" and the left-button drag
    };

    /// An axis name placed without GLUT: its window position (origin at the bottom left,
    /// in pixels of the drawing) and text.
    struct PlacedName {
        double x = 0, y = 0;
        std::string text;
    };

    const Trajectory3D& data() const { return m_data; }

    /// Called once the context exists (again): forgets the compiled list, decides how the
    /// axis names are written and sets the clear colour to white.
    void Initialize();

    /// ShapeIt1's drawing: the unrotated view. Clears colour and depth; projection
    /// gluPerspective(60, TW / TH, 0.1, 1000); model view translated by (0, 0, -10) and
    /// scaled by GSX (and placed as the frame's placing says); the trajectory and the axes
    /// (GetData), then the axis names over them.
    void DrawUnrotated(const Frame& f);

    /// The view while the right button is held at pointer (px, py): white clear, depth test
    /// in the depth range [TMinZ, TMaxZ], far plane 100, then glRotatef(rotX, px, 0, 0) and
    /// glRotatef(-rotY, 0, py, 0) after the translation and the scale; GetData, then the names.
    void DrawRotated(const Frame& f, int rotX, int rotY, int px, int py);

    /// Compiles display list 2 from the trajectory last drawn, where the context's first
    /// drawing drew it without the list and no drawing has compiled it since; nothing
    /// otherwise. Needs the context current.
    void CompileList();
    /// Whether CompileList has a list to compile.
    bool ListPending() const { return m_drawn && m_loaded && !m_listValid; }

    /// The names of the last drawing that GLUT could not write (no X display for it).
    const std::vector<PlacedName>& PlacedNames() const { return m_placed; }

    /// Whether GLUT writes the axis names: glutInit has run (once, only where an X display
    /// with GLX can be opened, since glutInit ends the process without one).
    static bool GlutReady();

private:
    void prepare(const Frame& f);
    /// The projection up to the far plane and the model view, before any rotation.
    void lookAtTheOrigin(const Frame& f, double farPlane);
    /// The trajectory's centre moved to the origin (after any rotation).
    void centre(const Frame& f);
    void GetData(const Frame& f);
    /// The trajectory's first `rows` points and the axes, in OpenGL calls.
    void emitTrajectory(int rows);
    void AxisNames();
    void GLWrite(float x, float y, float z, const char* text);

    Trajectory3D m_data;
    bool m_loaded = false;  ///< the last prepare read a trajectory (Last > 2)
    bool m_changed = false; ///< it differs from what display list 2 holds
    bool m_listValid = false;
    bool m_drawn = false; ///< the trajectory has been drawn in this context
    int m_listRows = 0;
    bool m_glut = false;
    std::vector<PlacedName> m_placed;
};

} // namespace kivo
