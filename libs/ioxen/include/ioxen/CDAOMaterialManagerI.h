#pragma once

#include <unordered_set>

#include <chromat/MaterialManagerI.h>
#include <ioxen/IoxenExport.h>

namespace Ioxen {

class CMementoI;

// The process-wide material registry: a material id is an index into its
// table and is never renumbered. Pointers to registered materials stay valid
// only until the next restore, exchange, apply, clear or discard of temporary
// entries; keep ids across those calls. Not locked: one thread at a time.
class IOXEN_EXPORT CDAOMaterialManagerI : public Chromat::MaterialManagerI {
public:
    // The one registry, made on the first call (safe against concurrent first
    // calls) and destroyed with the library.
    static CDAOMaterialManagerI& getDAOMaterialManager();

    // Holds a new snapshot of the table in place of the previous one; false
    // when it cannot be made (the previous one then stays).
    virtual bool createMemento() = 0;
    virtual bool hasMemento() const = 0;
    // Puts the table back as the held snapshot describes; it stays held.
    // False when none is held or the copies cannot be made.
    virtual bool restoreMemento() = 0;
    // Hands the held snapshot (null when none) to the caller. Returns 0.
    virtual int takeMemento(CMementoI*& memento) = 0;
    // Drops the held snapshot, then the objects of the temporary entries. Returns 0.
    virtual int discardTemporary() = 0;
    // Exchanges the table with memento, which stays the caller's, and gives
    // the snapshot that undoes the exchange. -103 for another registry's
    // snapshot, -50 when it cannot be done, -102 for a null memento; the
    // table is then unchanged.
    virtual int swapMemento(CMementoI* memento, CMementoI*& reverse) = 0;
    // Puts the table back as memento describes; statuses as swapMemento.
    virtual int applyMemento(CMementoI* memento) = 0;
    // Deletes every entry (recorded in the held snapshot first). Returns 0.
    virtual int clear() = 0;
    // The ids of every material the table holds.
    virtual std::unordered_set<int> getMaterialIds() const = 0;
};

} // namespace Ioxen
