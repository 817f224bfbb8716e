#pragma once

// The window plug-in's application object: the state every part of the
// plug-in reaches (event handler, flags, window pointers) and the one way the
// window posts events. Created by the entry before the window exists.

#include <atomic>
#include <shared_mutex>
#include <string>

class EventHandler;
class MainFrame;
class ViewWindow;
class QApplication;

class PanelhostApp {
public:
    static PanelhostApp* instance();
    static PanelhostApp* create(EventHandler* handler);

    // Posts (sender "Panelhost." + origin, target, command, argument); UTF-8
    // texts. The post function's result, -99 when it cannot be resolved, -1
    // once the event loop has ended. Any thread.
    int postEvent(const std::string& origin, const std::string& target, const std::string& command,
                  const std::string& argument);
    // The event loop has ended and its handler is about to go: nothing is
    // posted from here on. Returns once no post is under way.
    void detachHandler();

    // Shows the text of a message key of the plug-in's configurator in a
    // message box, "Unexpected Error." when there is none. UI thread.
    static void reportError(const std::wstring& key);

    EventHandler* handler() const { return handler_; }

    // The frame once start-up has made it; null before and after the window.
    MainFrame* frame() const { return frame_.load(); }
    void setFrame(MainFrame* frame) { frame_.store(frame); }
    ViewWindow* view() const { return view_.load(); }
    void setView(ViewWindow* view) { view_.store(view); }

    // True from the moment the window closes: calls that would wait for the
    // UI thread then return their neutral value.
    bool closing() const { return closing_.load(); }
    void setClosing() { closing_.store(true); }

    std::atomic<bool> modified{false};
    std::atomic<bool> stopRequest{false};
    std::wstring aboutPath;
    int look = 215;

private:
    explicit PanelhostApp(EventHandler* handler) : handler_(handler) {}

    EventHandler* handler_;
    // Taken shared by every post, alone by detachHandler.
    std::shared_mutex postGate_;
    bool detached_ = false;
    std::atomic<MainFrame*> frame_{nullptr};
    std::atomic<ViewWindow*> view_{nullptr};
    std::atomic<bool> closing_{false};
};
