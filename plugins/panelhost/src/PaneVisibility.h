#pragma once

// Whether a command pane counts as seen when the toolkit reports it shown or
// hidden. A tab that is merely not the front tab of its group stays seen; a
// tab of a floating group is seen while the group's window is.

class PaneVisibility {
public:
    struct State {
        bool floating = false;
        bool tabbed = false;
        // Floating tabbed panes: the group's own window, when there is one.
        bool hasGroupWindow = false;
        bool groupWindowVisible = false;
        // The pane has not been closed (it is still one of its group's tabs).
        bool reportsVisible = false;
    };
    static bool seen(bool shown, const State& state);
    // Diagnostic letters of the state: "F" floating, "D" docked, "M" in a
    // floating group, "t" tabbed, "V" not closed, "v" on screen.
    static const char* letters(const State& state, bool onScreen, char (&buffer)[8]);
};
