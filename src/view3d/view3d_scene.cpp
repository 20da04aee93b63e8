#include "view3d/view3d_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

namespace kivo {

namespace {

constexpr GLuint kTrajectoryList = 2;

/// Whether an X display that speaks GLX can be opened, as glutInit will open it.
bool glxDisplayAvailable() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int errorBase = 0, eventBase = 0;
    const bool glx = glXQueryExtension(display, &errorBase, &eventBase);
    XCloseDisplay(display);
    return glx;
}

} // namespace

bool View3DScene::GlutReady() {
    static const bool ready = [] {
        if (!glxDisplayAvailable()) return false;
        char program[] = "kivo";
        char* argv[] = {program, nullptr};
        int argc = 1;
        glutInit(&argc, argv);
        return true;
    }();
    return ready;
}

void View3DScene::Initialize() {
    m_listValid = false;
    m_drawn = false;
    m_glut = GlutReady();
    // The first paint clears to white; every later clear keeps that colour.
    glClearColor(1, 1, 1, 1);
}

void View3DScene::prepare(const Frame& f) {
    m_placed.clear();
    bool changed = false;
    m_loaded = f.x && m_data.Load(*f.x, f.last, &changed);
    m_changed = changed;
}

void View3DScene::lookAtTheOrigin(const Frame& f, double farPlane) {
    // A 60 degree perspective from 10 units in front of the origin, scaled by the zoom.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, static_cast<double>(f.width) / f.height, 0.1, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Placing3D& p = f.placing;
    glTranslatef(static_cast<float>(p.shiftX), static_cast<float>(p.shiftY), -10);
    if (p.pitch != 0) glRotatef(static_cast<float>(p.pitch), 1, 0, 0);
    if (p.yaw != 0) glRotatef(static_cast<float>(p.yaw), 0, 1, 0);
    const auto s = static_cast<float>(f.scale);
    glScalef(s, s, s);
}

void View3DScene::centre(const Frame& f) {
    const Placing3D& p = f.placing;
    if (p.centreX != 0 || p.centreY != 0 || p.centreZ != 0)
        glTranslatef(static_cast<float>(-p.centreX), static_cast<float>(-p.centreY),
                     static_cast<float>(-p.centreZ));
}

void View3DScene::GetData(const Frame& f) {
    if (!m_loaded) return;
    const int rows = std::min(f.last, kTrajectoryLength);
    // The list holds what it would be compiled to again: call it instead.
    if (m_listValid && !m_changed && m_listRows == rows) {
        glCallList(kTrajectoryList);
        return;
    }
    if (!m_drawn) {
        // The context's first drawing: compiling a list costs far more than drawing the curve
        // once, so it is drawn straight away and compiled later (CompileList, or the next
        // drawing).
        emitTrajectory(rows);
        m_drawn = true;
        m_listRows = rows;
        return;
    }
    glNewList(kTrajectoryList, GL_COMPILE_AND_EXECUTE);
    emitTrajectory(rows);
    glEndList();
    m_listValid = true;
    m_changed = false;
    m_listRows = rows;
}

void View3DScene::CompileList() {
    if (m_listValid || !m_drawn || !m_loaded) return;
    glNewList(kTrajectoryList, GL_COMPILE);
    emitTrajectory(m_listRows);
    glEndList();
    m_listValid = true;
    m_changed = false;
}

void View3DScene::emitTrajectory(int rows) {
    glEnable(GL_LINE_SMOOTH);
    glBegin(GL_LINE_STRIP);
    for (int i = 1; i <= rows; ++i) {
        glColor3f(10, 0, 0);
        glVertex3f(static_cast<float>(m_data.TX[i]), static_cast<float>(m_data.TY[i]),
                   static_cast<float>(m_data.TZ[i]));
    }
    glEnd();
    glEnable(GL_LINE_SMOOTH);
    glBegin(GL_LINES);
    glColor3f(10, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(AxisEnd(m_data.TMaxX), 0, 0);
    glColor3f(0, 10, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, AxisEnd(m_data.TMaxY), 0);
    glColor3f(0, 0, 10);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, AxisEnd(m_data.TMaxZ));
    glEnd();
}

void View3DScene::GLWrite(float x, float y, float z, const char* text) {
    if (m_glut) {
        glRasterPos3f(x, y, z);
        for (const char* c = text; *c; ++c)
            glutBitmapCharacter(GLUT_BITMAP_HELVETICA_18, static_cast<unsigned char>(*c));
        return;
    }
    // Without GLUT the window writes the name where the raster position would be; like a
    // raster position, a point outside the view volume writes nothing.
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double p[4] = {x, y, z, 1};
    double eye[4], clip[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = model[r] * p[0] + model[4 + r] * p[1] + model[8 + r] * p[2] + model[12 + r];
    for (int r = 0; r < 4; ++r)
        clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                  projection[12 + r] * eye[3];
    const double w = clip[3];
    for (int r = 0; r < 3; ++r)
        if (!(clip[r] >= -w && clip[r] <= w)) return;
    m_placed.push_back({viewport[0] + (clip[0] / w + 1) / 2 * viewport[2],
                        viewport[1] + (clip[1] / w + 1) / 2 * viewport[3], text});
}

void View3DScene::AxisNames() {
    // Written over whatever lies nearer the viewer.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glColor3f(0, 0, 0);
    GLWrite(AxisEnd(m_data.TMaxX), 0.1f, 0, "X2");
    GLWrite(0.1f, AxisEnd(m_data.TMaxY), 0, "X3");
    GLWrite(0.1f, 0.1f, AxisEnd(m_data.TMaxZ), "X1");
    if (depthTest) glEnable(GL_DEPTH_TEST);
}

void View3DScene::DrawUnrotated(const Frame& f) {
    // The trajectory is read before anything is drawn, so that the names stand at the
    // ends of the axes of this trajectory, not of the one drawn before.
    prepare(f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lookAtTheOrigin(f, 1000);
    centre(f);
    GetData(f);
    AxisNames(); // over the curve, not under it
    glFlush();
}

void View3DScene::DrawRotated(const Frame& f, int rotX, int rotY, int px, int py) {
    prepare(f);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthRange(m_data.TMinZ, m_data.TMaxZ);
    lookAtTheOrigin(f, 100);
    glRotatef(static_cast<float>(rotX), static_cast<float>(px), 0, 0);
    glRotatef(static_cast<float>(-rotY), 0, static_cast<float>(py), 0);
    // No rotation about the z axis: the pointer has no third coordinate to turn it by.
    centre(f);
    GetData(f);
    AxisNames(); // over the curve, not under it
    glFlush();
}

} // namespace kivo
