#include "core/DisplayState.h"

#include <basekit/CommonUtility.h>
#include <basekit/InstallationSettings.h>
#include <basekit/commonConfigurator.h>
#include <glyphport/StageEventRegionIF.h>
#include <modport/Modport.h>
#include <panelport/Panelport.h>

DisplayState& displayState()
{
    static DisplayState state;
    return state;
}

ViewSize& viewSize()
{
    static ViewSize size;
    return size;
}

int& depthBits()
{
    static int bits = 0;
    return bits;
}

bool& captureSequenceActive()
{
    static bool active = false;
    return active;
}

bool& lineVertexCopy()
{
    static bool copy = true;
    return copy;
}

bool regionListenerActive()
{
    stagefw::display::StageEventRegionIF* listener = displayState().regionListener;
    return listener != nullptr && listener->getCurrentType() != 0;
}

EventHandler*& eventHandler()
{
    static EventHandler* handler = nullptr;
    return handler;
}

int postEvent(const char* target, const char* command, const char* argument)
{
    return postAndSignalEvent1(eventHandler(), target, command, argument);
}

bool isEventQueued(const char* target, const char* command)
{
    return checkNextEvent(eventHandler(), target, command);
}

void reportUnexpectedError(const char* handlerName, const char* file)
{
    outputMessage(std::string("!Unexpected error in Update Display:") + file + ":" + handlerName);
}

std::string toNarrowString(const std::wstring& text)
{
    std::string narrow;
    convertWcs2Mbs(text, narrow);
    return narrow;
}

std::wstring displayMessageText(const std::wstring& key)
{
    std::string language;
    if (getLanguageConfiguration(language) != 0)
        return {};
    std::wstring wideLanguage;
    convertMbs2Wcs(language, wideLanguage);
    commonConfigurator* configurator = getCommonConfigurator(wideLanguage, L"Glyphview", L"config");
    if (configurator == nullptr)
        return {};
    std::wstring value = configurator->get(key, false);
    configurator->release();
    return value;
}
