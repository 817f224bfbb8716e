#pragma once

// The four process-wide histories that step together (models, display-data
// records, material and image registry snapshots), the cached current model
// and the preview mode. Loop thread only.

#include "history/HistoryBuffer.h"
#include "history/LoadSTLpm.h"

#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/CMementoI.h>

#include <string>

namespace meshbench {

using ModelHistory = HistoryBuffer<Ioxen::CDAOPolyHedronI>;
using DisplayDataHistory = HistoryBuffer<LoadSTLpm>;
using MementoHistory = HistoryBuffer<Ioxen::CMementoI>;

ModelHistory& modelHistory();
DisplayDataHistory& displayDataHistory();
MementoHistory& materialStateHistory();
MementoHistory& imageStateHistory();

// The model the commands work on (outside the preview mode the model
// history's current entry; in it, the state before the preview entry).
Ioxen::CDAOPolyHedronI*& currentModel();

// What the display shows beside the mesh: an information text and a name.
struct DisplayOption {
    std::string text;
    std::wstring name;
};

// Mode 1 empties the histories (and the display's) and forgets the current
// model; mode 2 computes the capacity once and gives it to all of them.
void resetHistories(int mode);
void setHistoryDeleter(ModelHistory& history, const ModelHistory::Deleter& deleter);
// Appends the model as a new state with its display data and registry
// snapshots; false for a null model.
bool updateViewAndHistory(Ioxen::CDAOPolyHedronI* model, bool clearFirst, int displayFlags);
bool updateViewWithName(Ioxen::CDAOPolyHedronI* model, const std::wstring& name);
LoadSTLpm* updateViewTemp(Ioxen::CDAOPolyHedronI* model, int displayFlags, const DisplayOption& option);
std::string makeModelInfoText(Ioxen::CDAOPolyHedronI* model);
void resetDisplayData();
bool saveManagerStates();
void restoreManagerStates();
// Shows a model in place of the current display-data entry (the preview).
void showPreviewDisplayData(Ioxen::CDAOPolyHedronI* model);
// Mode 1 enters the preview mode (one temporary entry), any other leaves it.
void setPreviewMode(int mode, bool withPreview, bool direct);
bool inPreviewMode();

// "N", "R", "W" or "U" for the window's undo and redo buttons.
char undoRedoLetter();
// The current display-data record carries the modified mark.
bool isCurrentModelModified();
void clearModifiedMark();
void undo();
void redo();

} // namespace meshbench

extern "C" {
__attribute__((visibility("default"))) int PolygonTestUndo(const char* argument, bool pending);
__attribute__((visibility("default"))) int PolygonTestRedo(const char* argument, bool pending);
__attribute__((visibility("default"))) int CheckUndoRedoMode(const char* argument, bool pending);
__attribute__((visibility("default"))) meshbench::ModelHistory* GetHistoryObject();
__attribute__((visibility("default"))) meshbench::DisplayDataHistory* GetLoaderHistoryObject();
__attribute__((visibility("default"))) int ResetIRV();
__attribute__((visibility("default"))) int UpdateView(Ioxen::CDAOPolyHedronI* model, bool clearFirst, int flags);
__attribute__((visibility("default"))) int UpdateProgress(Ioxen::CDAOPolyHedronI* model, int unused);
}
