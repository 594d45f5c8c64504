#pragma once
// A progress display that a long operation keeps moving: a title, a gauge with a message line, an
// indeterminate pulse, and a way for the user to cancel. The application shows the toolkit's progress
// dialog behind it (uidialogs_wx.h); tests and the test driver use scripted ones.
#include "base/pstring.h"

class PProgress {
public:
    virtual ~PProgress();

    virtual void SetTitle(const PString& title) = 0;
    // Moves the gauge to value with message as the message line. False once the user cancelled.
    virtual bool Update(int value, const PString& message) = 0;
    // Shows activity of unknown length. False once the user cancelled.
    virtual bool Pulse(const PString& message) = 0;
    virtual void Hide() = 0;
    // Names the operation that the following updates belong to (a site request's operation, for
    // instance). Nothing is shown; scripted displays use it to act at a given step.
    virtual void NoteOperation(const PString& operation);
};
