#include "PanelhostApplication.h"

#include "PanelhostApp.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <typeinfo>

PanelhostApplication::PanelhostApplication(int& argc, char** argv) : QApplication(argc, argv) {}

const wchar_t* PanelhostApplication::keyOfCurrentException()
{
    try {
        throw;
    } catch (const std::runtime_error&) {
        return L"Message.Panelhost.Execution.RuntimeError";
    } catch (const std::logic_error&) {
        return L"Message.Panelhost.Execution.LogicalError";
    } catch (const std::bad_exception&) {
        return L"Message.Panelhost.Execution.BadException";
    } catch (const std::bad_alloc&) {
        return L"Message.Panelhost.Execution.MemoryError";
    } catch (const std::bad_cast&) {
        return L"Message.Panelhost.Execution.MemoryError";
    } catch (const std::exception&) {
        return L"Message.Panelhost.Execution.BadException";
    } catch (const char*) {
        return L"Message.Panelhost.Execution.StructuredException";
    } catch (...) {
        return L"Message.Panelhost.Execution.BadException";
    }
}

bool PanelhostApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        PanelhostApp::reportError(keyOfCurrentException());
        throw;
    }
}
