/*
 * Gives the progress interface its destructor and a NoteOperation that ignores the name.
 */
#include "platform/uiprogress.h"

PProgress::~PProgress() = default;

void PProgress::NoteOperation(const PString&) {}
