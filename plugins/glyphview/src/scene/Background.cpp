#include "scene/Background.h"

#include "gl/GlEntryPoints.h"

#include <basekit/CommonUtility.h>
#include <basekit/commonConfigurator.h>

#include <GL/gl.h>

#include <cwchar>

BackgroundColours& backgroundColours()
{
    static BackgroundColours colours;
    return colours;
}

int& backgroundScheme()
{
    static int scheme = 0;
    return scheme;
}

bool selectBackgroundScheme(int scheme)
{
    if (scheme < 0 || scheme > 3)
        return false;
    backgroundScheme() = scheme;
    return true;
}

bool parseBackgroundCorner(const std::wstring& text, float* rgb)
{
    const std::vector<std::wstring> parts = split(text, L',');
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<float>(std::wcstod(parts[static_cast<std::size_t>(i)].c_str(), nullptr));
    return true;
}

void loadBackgroundColours()
{
    commonConfigurator* configurator = getCommonConfigurator(L"gl", L"Glyphview", L"config");
    if (configurator == nullptr)
        return;
    static const wchar_t* const keys[4] = {L"BackGroundColor.LB", L"BackGroundColor.RB", L"BackGroundColor.LT",
                                           L"BackGroundColor.RT"};
    float* scheme = backgroundColours().schemes[0];
    for (int corner = 0; corner < 4; ++corner)
        parseBackgroundCorner(configurator->get(keys[corner], false), scheme + 3 * corner);
    configurator->release();
}

void drawBackground()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    if (glEntryPoints().bindBuffer != nullptr)
        glEntryPoints().bindBuffer(GL_ARRAY_BUFFER, 0);
    static const float vertices[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    const int scheme = backgroundScheme() >= 0 && backgroundScheme() <= 3 ? backgroundScheme() : 0;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glColorPointer(3, GL_FLOAT, 0, backgroundColours().schemes[scheme]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glColorPointer(3, GL_FLOAT, 0, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glShadeModel(GL_FLAT);
}
