// NET_XSAM: the indexed record file object.
//
// One object per data file holds the file's definition (its key and field variables), the
// allocation table, the order tables and the key areas in memory, and a current record.
// Records travel between the file and the program only through the named variables.
//
// Every operation leaves its result in the object's error state (code, argument, source);
// none stops the program. The caller tests error_code() after each call and shows a
// failure with XSAM_REPORT.
//
// Crash safety: every change of a record or a key is preceded by the status byte "N",
// committed to disk, so a program that dies at any moment leaves either the consistent
// file with "J" or a file that the next OPEN_IO rebuilds from its records.
//
// A full file grows: ADDREC writes it anew with twice the capacity (at most 30000) under a
// temporary name and renames it over the old one once it is complete and committed.
//
// Long runs (creation, growth, the rebuild) draw nothing themselves: they tell their
// progress to the object's FileProgress and ask it for ESC (file_progress.h).
//
// Records are read through a view of the file kept equal to it (record_cache.h), so walking
// an index costs no system call per record.
//
// A file changed by another program under the object (a copy or a restore over it, another
// file renamed to its name) is noticed before every change and before the first read after
// a key wait (file_watch.h): the object then writes nothing more to it, and every operation
// that touches the file fails with -340 until the program is started again.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recfiles/file_progress.h"
#include "recfiles/file_watch.h"
#include "recfiles/record_cache.h"
#include "recfiles/xsam_format.h"
#include "runtime/runtime_state.h"

namespace recfiles {

// Result codes of the record-file objects.
namespace xsam_error {
inline constexpr std::int16_t kBadSlot = -300, kFileFull = -302, kNotOpen = -303,
                              kWrite = -304, kRead = -305, kReadOnly = -306, kNoCurrent = -307,
                              kUnusedSlot = -308, kEmpty = -309, kBeforeStart = -310,
                              kPastEnd = -311, kAlreadyOpen = -312, kClose = -314,
                              kCreate = -315, kDenied = -316, kNotFound = -317,
                              kNotXsam = -318, kTooManyRecords = -319, kIncompatible = -320,
                              kUnfinished = -321, kBadStructure = -322, kNoReorganisationRights = -323,
                              kKeyNotFound = -324, kBadMode = -325, kNotDeclared = -326,
                              kTooManyFields = -327, kNoMemory = -328,
                              kBlankKey = -329, kKeyNotField = -330, kNoHandles = -331,
                              kEscape = -332, kBadSize = -333, kNoSpace = -334,
                              kBadDrive = -335, kNotInitialised = -336, kBadIndex = -337,
                              kTooManyIndexes = -338, kBadLayout = -339,
                              // the file under the name is no longer the one opened
                              kChanged = -340;
// A block file reports the wrong kind of file with the same code.
inline constexpr std::int16_t kNotBram = kNotXsam;
}  // namespace xsam_error

// How a key search positions: on the first key that starts with the text (kEqual), on the
// first key at or after it (kAtLeast), or where the text would be inserted (kInsert, also
// in an empty file).
enum class PosMode { kEqual, kAtLeast, kInsert };

class XSAM {
 public:
  XSAM() = default;
  // An object destroyed while open closes its handle without flushing, as a program
  // that ends without CLOSE: changed tables leave the status byte "N".
  virtual ~XSAM();
  XSAM(const XSAM&) = delete;
  XSAM& operator=(const XSAM&) = delete;

  // The key comparison of searches: 1 when a is greater, 0 when equal, -1 when smaller, in
  // plain character-code order (a prefix is the smaller).
  virtual int compare_keys(std::string_view a, std::string_view b) const;

  // ---- definition, opening, closing -----------------------------------------------------
  void INIT(std::string_view key_list, const runtime::LongText& field_list,
            std::string_view file_name, std::string_view description, std::int32_t capacity,
            bool keys_on_disk);
  void INIT_EXISTING(std::string_view file_name, bool keys_on_disk);
  void INIT_OPEN(std::string_view file_name, bool shared, bool keys_on_disk);
  void OPEN_IO(bool shared);
  void ERZEUGEN();
  void PRUEFE_HEADER();
  void PRUEFE_VARS();
  void FLUSH();
  void CLOSE();
  void MARK();
  // Rebuilds the allocation table, key areas and order tables from the records; run by
  // OPEN_IO with the file open.
  void REORGANISATION();

  // ---- record transfer ------------------------------------------------------------------
  void READSATZ(std::int32_t slot);
  void WRITESATZ(std::int32_t slot);
  std::int32_t NEXTFREESATZ();
  void CLEARVARS();

  // ---- keys and searches ----------------------------------------------------------------
  std::string GETINDEX(int index, std::int32_t slot);
  void SETINDEX(int index, std::int32_t slot, std::string_view key);
  std::string READINDEX(int index, std::int32_t slot);
  void WRITEINDEX(int index, std::int32_t slot, std::string_view key);
  std::int32_t SUCHERECORD(int index, std::string_view key);
  std::int32_t POSRECORD(int index, std::string_view key, PosMode mode);
  void SUCHE(int index, std::string_view key);
  void POS(int index, std::string_view key, PosMode mode);
  bool EXIST(int index, std::string_view key);

  // ---- positioning ----------------------------------------------------------------------
  void GET(int index, std::int32_t position);
  void FIRST(int index);
  void LAST(int index);
  void PLUS();
  void MINUS();
  bool HASNEXT() const;
  bool HASPREV() const;

  // ---- record changes -------------------------------------------------------------------
  void ADDREC();
  void REWRITE();
  void DELREC();

  // ---- error state ----------------------------------------------------------------------
  std::int16_t error_code() const { return error_; }
  const std::string& error_argument() const { return error_argument_; }
  const std::string& error_source() const { return error_source_; }
  // Stores code, argument (cut to 30) and source (cut to 20) together.
  void set_error(int code, std::string_view argument, std::string_view source);
  // Stores the code alone, keeping argument and source (ESC, mask results).
  void set_error_code(int code) { error_ = static_cast<std::int16_t>(code); }

  // ---- progress of long runs ------------------------------------------------------------
  // Where creation, growth and rebuild report their progress and ask for ESC; the boxes of
  // screen_progress() until set otherwise. The object keeps the reference.
  void set_progress(FileProgress& progress) { progress_ = &progress; }

  // ---- the definition and the tables, for dialogs and checks ----------------------------
  const std::string& file_name() const { return file_name_; }
  const std::string& description() const { return description_; }
  int file_kind() const { return layout_.kind; }
  bool keys_on_disk() const { return keys_on_disk_; }
  bool tables_changed() const { return tables_changed_; }
  bool initialised() const { return initialised_; }
  bool is_open() const { return open_; }
  int current_index() const { return current_index_; }
  bool has_current() const { return has_current_; }
  std::int32_t current_position() const { return current_position_; }
  std::int32_t capacity() const { return static_cast<std::int32_t>(layout_.capacity); }
  int index_count() const { return layout_.n; }
  int field_count() const { return layout_.m; }
  std::int64_t record_length() const { return layout_.record_length; }
  std::int64_t file_size() const { return layout_.file_size; }
  const XsamLayout& layout() const { return layout_; }
  // Descriptor numbers of index i's key variable (1..n) and of field j (1..m).
  int key_variable(int index) const {
    assert(index >= 1 && index <= kMaxIndexes);
    return key_vars_[index - 1];
  }
  int field(int j) const {
    assert(j >= 1 && j <= kMaxFields);
    return fields_[j - 1];
  }
  // Allocation byte of slot s ("1" used, blank free), 1-based.
  char allocation(std::int32_t slot) const {
    assert(slot >= 1 && static_cast<std::size_t>(slot) <= allocation_.size());
    return allocation_[slot - 1];
  }
  // The free disk space the next ADDREC needs: 0 while a slot is free, else the size of the
  // file it grows into (0 when it cannot grow, so that the add meets a full file).
  std::int64_t space_for_add() const;
  // Entry p (1-based) of order table i.
  std::int32_t order_entry(int index, std::int32_t position) const {
    assert(index >= 1 && index <= kMaxIndexes);
    assert(position >= 1 && static_cast<std::size_t>(position) <= order_[index - 1].size());
    return order_[index - 1][position - 1];
  }

 private:
  using OrderTable = std::vector<std::uint16_t>;

  bool valid_index(int index) const { return index >= 1 && index <= layout_.n; }
  bool valid_slot(std::int64_t slot) const { return slot >= 1 && slot <= layout_.capacity; }
  std::int64_t key_length(int index) const {
    assert(index >= 1 && index <= kMaxIndexes);
    return layout_.key_length[index - 1];
  }
  // The first 80 characters of the stored key of slot s, from the in-memory key area.
  std::string_view search_key(int index, std::int32_t slot) const {
    const auto length = static_cast<std::size_t>(key_length(index));
    return std::string_view(keys_[index - 1])
        .substr(static_cast<std::size_t>(slot - 1) * length, length < 80 ? length : 80);
  }
  // The key of index i as the current variables give it: element 1 of the key variable,
  // blank-padded or cut to L_i.
  std::string variable_key(int index) const;
  // The key variables, then the fields: the variables of one record in order.
  std::vector<int> record_variables() const;
  // Calls f with the value area of each of those variables in turn.
  template <class F>
  void for_each_record_area(F f) const;

  bool allocate_tables();
  void release_tables();
  // Forgets the cache and closes the handle without its result (close_unchecked): used
  // where nothing rests on the close, on the way out of a failed open, at the object's end
  // and for the file that a grown one replaced.
  void close_handle();
  bool read_definition(int handle, bool keys_on_disk);
  bool load_tables();
  bool tables_valid() const;
  void run_reorganisation();

  struct Bisection {
    std::int32_t lo = 1, hi = 1;
  };
  Bisection bisect(int index, std::string_view key, bool prefix) const;
  // Whether entry p of order table i holds a record whose (prefix) key compares as asked.
  int compare_at(int index, std::int32_t position, std::string_view key, bool prefix) const;

  // Inserts slot s at position p of order table i, moving the used entries from p on one
  // place up (entry C drops out).
  void insert_order(int index, std::int32_t position, std::int32_t slot);
  // Removes slot s from order table i, moving the used entries after it down; false when it
  // is not there.
  bool remove_order(int index, std::int32_t slot);
  // The order table entries beyond the last non-zero one, which are all zero.
  void count_order_entries();
  // The second step of the reorganisation: the order tables of the used slots.
  void sort_order_tables(const std::vector<std::int32_t>& slots);
  bool plain_key_order() const;
  std::int32_t insertion_position(int index, std::string_view key);

  // False, with -340 from source, once the file under the name is not the one opened as
  // the object left it; before every change. The _to_read form looks only after a key wait.
  bool file_is_ours(std::string_view source);
  bool file_is_ours_to_read(std::string_view source);

  bool write_status(char status);
  bool write_tables();

  // The layout a full file grows into; nothing when it cannot grow.
  std::optional<XsamLayout> bigger_layout() const;
  // Writes the file anew with twice the capacity (at most 30000) and goes on with it; false
  // when it cannot grow (the error state as it was, or -334 when the disk lacks the room) or
  // the writing failed (-304).
  bool enlarge();
  // The steps of enlarge, in order; each false when it fails.
  struct GrownTables {
    std::string allocation;
    std::array<std::string, kMaxIndexes> keys;
    std::array<OrderTable, kMaxIndexes> order;
  };
  bool grow_tables(const XsamLayout& bigger, GrownTables& out) const;
  bool write_grown_header(int h, const XsamLayout& bigger);
  bool write_grown_tables(int h, const XsamLayout& bigger, const GrownTables& tables);
  bool copy_records(int h, const XsamLayout& bigger);
  bool publish_grown(int h, char status);
  void adopt_grown(int h, const XsamLayout& bigger, GrownTables tables, char status);
  // The name the bigger file is written under until it is complete.
  std::string growth_name() const;
  // Removes what a program killed while enlarging the file left behind.
  void remove_growth_leftover();
  // The bytes of an empty record, as creation writes them; the variables keep their values.
  std::string empty_record();

  std::int16_t error_ = 0;
  std::string error_argument_;
  std::string error_source_;
  int handle_ = 0;
  std::string file_name_;
  std::string description_;
  bool keys_on_disk_ = true;
  bool tables_changed_ = false;
  bool initialised_ = false;
  bool open_ = false;
  bool shared_ = false;  // the open denies others only writing
  int current_index_ = 1;
  bool has_current_ = false;
  std::int32_t current_position_ = 0;
  XsamLayout layout_;
  std::array<int, kMaxIndexes> key_vars_{};
  std::array<int, kMaxFields> fields_{};

  // The key areas: with keys in memory they reach the file at FLUSH; with keys on disk
  // every change is written through at once and this copy serves the searches.
  std::array<std::string, kMaxIndexes> keys_;
  std::string allocation_;
  std::array<OrderTable, kMaxIndexes> order_;
  // Per order table: every entry from this one on (0-based) is zero.
  std::array<std::int32_t, kMaxIndexes> order_used_{};
  RecordCache cache_;  // the data area while the file is open
  FileWatch watch_;    // the file as opened and as last written
  // The file was found changed by another program: nothing is written to it any more.
  bool foreign_ = false;
  std::string record_;  // one record's bytes during a transfer
  FileProgress* progress_ = &screen_progress();

  // The object compares keys with this class's compare_keys (set by OPEN_IO, when the
  // object's own type is known).
  bool plain_compare_ = false;
  // "N" is on disk and committed since the last open or flush; MARK need not write it.
  bool status_marked_ = false;
  // A change failed half-way: the tables in memory may disagree with the records, so the
  // status byte stays "N" and the next open rebuilds them.
  bool damaged_ = false;
  // While the reorganisation runs, key writes go to memory only; FLUSH writes the areas.
  bool defer_key_writes_ = false;
  bool keys_pending_ = false;
};

// Shows the error state of an object in a message box and waits for a key; nothing for 0.
// The error state stays as it is.
void XSAM_REPORT(XSAM& file);
// The message of a code (pieces ending in "\"), empty for codes not in the table.
std::string xsam_message(int code);

void NET_XSAM_INIT();

}  // namespace recfiles
