// A committed edit survives a killed process and an uncommitted one leaves no
// trace: a child runs seeded edit transactions (nested ones among them) on a
// change-tracked feature class with a spatial index, attachments and a
// relationship class, telling the parent each transaction before and after
// its commit; the parent SIGKILLs it at a seeded moment and checks the file.
// PELLTIDE_GDB_KILLS raises the number of kills for runs by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "geodatabase/storage/database.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/harnesses/harness_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;

// What the committed transactions left: the parcels' POP and point (the NAME
// spells the point, so that raw SQL can check each version's box), each
// note's parcel (0 for none) and each attachment's parcel.
struct Model {
  struct Parcel {
    int pop;
    int x;
    int y;
  };
  std::map<long long, Parcel> parcels;
  std::map<long long, long long> notes;
  std::map<long long, long long> attachments;
  // Every parcel id ever committed, deleted ones too: their versions stay.
  std::set<long long> ever;

  // The rows as text, for comparison and failure messages.
  std::string text() const {
    std::ostringstream out;
    for (const auto& [oid, p] : parcels) out << "parcel " << oid << ": " << p.pop << " (" << p.x << ' ' << p.y << ")\n";
    for (const auto& [note, parcel] : notes) out << "note " << note << " of " << parcel << "\n";
    for (const auto& [id, parcel] : attachments) out << "attachment " << id << " of " << parcel << "\n";
    return out.str();
  }
  // One logged edit: "I oid pop x y", "U oid pop x y", "D oid", "N note parcel",
  // "A attachment parcel".
  void apply(std::istream& in) {
    char op = 0;
    long long id = 0;
    in >> op >> id;
    if (op == 'I' || op == 'U') {
      Parcel p{};
      in >> p.pop >> p.x >> p.y;
      parcels[id] = p;
      ever.insert(id);
    } else if (op == 'D') {
      parcels.erase(id);
      for (auto& note : notes) {
        if (note.second == id) note.second = 0;
      }
      for (auto it = attachments.begin(); it != attachments.end();) {
        it = it->second == id ? attachments.erase(it) : std::next(it);
      }
    } else {
      long long parcel = 0;
      in >> parcel;
      (op == 'N' ? notes : attachments)[id] = parcel;
    }
  }
};

// The child's side: edits from `model` on until killed. Each outer
// transaction is written to the pipe as "T <edits>;" before its commit and
// "C" after it, each in one write (atomic below PIPE_BUF).
[[noreturn]] void edit_until_killed(const std::string& path, int log, unsigned seed, Model model) {
  try {
    auto db = Database::open_database(path);
    // A killed process leaves what it wrote with the system: syncing adds
    // nothing here but time.
    db->execute_sql_("PRAGMA synchronous = OFF");
    auto parcels = db->open<Table>("Parcels");
    auto notes = db->open<Table>("Notes");
    auto parcel_notes = db->open<Relationship_class>("ParcelNotes");
    auto attachments = parcels->get_attachment_manager_();
    if (!attachments) ::_exit(5);
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto any_parcel = [&](const Model& m) {
      auto it = m.parcels.begin();
      std::advance(it, pick(static_cast<int>(m.parcels.size())));
      return it->first;
    };
    const char ready = 'R';
    if (::write(log, &ready, 1) != 1) ::_exit(2);
    for (;;) {
      Model next = model;
      std::ostringstream edits;
      // One edit on `m`, logged to `out`.
      const auto edit = [&](Model& m, std::ostream& out) {
        const int kind = m.parcels.empty() ? 0 : pick(m.parcels.size() > 40 ? 7 : 5);
        std::ostringstream line;
        if (kind <= 1) {
          const int pop = pick(1000), x = pick(360) - 180, y = pick(180) - 90;
          line << "I " << parcels->insert(parcel_row(pop, x, y), false) << ' ' << pop << ' ' << x << ' ' << y;
        } else if (kind == 2) {
          const long long oid = any_parcel(m);
          const int pop = pick(1000), x = pick(360) - 180, y = pick(180) - 90;
          parcels->update(oid, parcel_row(pop, x, y));
          line << "U " << oid << ' ' << pop << ' ' << x << ' ' << y;
        } else if (kind == 3) {
          const long long oid = any_parcel(m);
          const long long note = notes->insert({{"NAME", Row_value(std::string("note"))}}, false);
          parcel_notes->create_relationship(oid, note);
          line << "N " << note << ' ' << oid;
        } else if (kind == 4) {
          const long long oid = any_parcel(m);
          Attachment attachment = Attachment::create_placeholder(0, "a.bin", "application/octet-stream", 0);
          attachment.set_data(Byte_vector(static_cast<std::size_t>(pick(3000)), 7));
          attachments->add_attachment(oid, attachment);
          line << "A " << attachment.get_id() << ' ' << oid;
        } else {
          const long long oid = any_parcel(m);
          parcels->delete_rows({oid});
          line << "D " << oid;
        }
        std::istringstream applied(line.str());
        m.apply(applied);
        out << line.str() << ' ';
      };
      auto outer = db->create_transaction();
      outer->start();
      for (int n = 1 + pick(3); n > 0; --n) edit(next, edits);
      if (pick(3) == 0) {
        Model inner_model = next;
        std::ostringstream inner_edits;
        auto inner = db->create_transaction();
        inner->start();
        for (int n = 1 + pick(3); n > 0; --n) edit(inner_model, inner_edits);
        if (pick(2) == 0) {
          inner->commit();
          next = inner_model;
          edits << inner_edits.str();
        } else {
          inner->abort();
        }
      }
      const std::string message = "T " + edits.str() + ";";
      if (::write(log, message.data(), message.size()) != static_cast<ssize_t>(message.size())) ::_exit(2);
      outer->commit();
      if (::write(log, "C", 1) != 1) ::_exit(2);
      model = next;
    }
  } catch (const geodatabase_error& e) {
    std::fprintf(stderr, "child: %d %s\n", static_cast<int>(e.get_error()), e.get_additional_information().c_str());
    ::_exit(3);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "child: %s\n", e.what());
    ::_exit(4);
  }
}

int kills_to_run() {
  const char* text = std::getenv("PELLTIDE_GDB_KILLS");
  return text != nullptr ? std::atoi(text) : 250;
}

class Edit_kill_harness : public Harness_database {
 protected:
  void SetUp() override {
    Harness_database::SetUp();
    Database::close(db_);
  }

  // The file as the model says, each difference a failure.
  void expect_file_holds(const Model& model, const std::string& context) {
    EXPECT_EQ(raw("PRAGMA integrity_check"), "ok") << context;
    EXPECT_EQ(current().text(), model.text()) << context;
    // Versions only of committed parcels (one deleted in the transaction
    // that made it may have none), one current while a parcel lives.
    for (const std::string& row : rows("select distinct OBJECTID from Parcels")) {
      EXPECT_EQ(model.ever.count(std::stoll(row)), 1u) << "parcel " << row << " " << context;
    }
    EXPECT_EQ(raw("select count(*) from (select OBJECTID from Parcels where gdb_to_date = "
                  "julianday('9999-12-31 23:59:59') group by OBJECTID having count(*) > 1)"),
              "0")
        << context;
    // The R*Tree holds one box per stored version, around its point.
    EXPECT_EQ(raw("select count(*) from st_spindex__Parcels_SHAPE"), raw("select count(*) from Parcels")) << context;
    EXPECT_EQ(raw("select count(*) from Parcels p join st_spindex__Parcels_SHAPE s on s.pkid = p.gdb_archive_oid "
                  "where s.minx <= 0.0 + substr(p.NAME, 1, instr(p.NAME, ' ') - 1) + 1e-4 "
                  "and s.maxx >= 0.0 + substr(p.NAME, 1, instr(p.NAME, ' ') - 1) - 1e-4 "
                  "and s.miny <= 0.0 + substr(p.NAME, instr(p.NAME, ' ') + 1) + 1e-4 "
                  "and s.maxy >= 0.0 + substr(p.NAME, instr(p.NAME, ' ') + 1) - 1e-4"),
              raw("select count(*) from Parcels"))
        << context;
    // Every id generator stands above the ids its table used.
    for (const auto& [table, id] : std::map<std::string, std::string>{
             {"Parcels", "OBJECTID"}, {"Notes", "OBJECTID"}, {"Parcels__ATTACH", "ATTACHMENTID"}}) {
      const std::string base =
          raw("select base_id from GDB_RowIDGenerators where registration_id = (select "
              "registration_id from GDB_TableRegistry where table_name = '" +
              table + "')");
      EXPECT_GT(std::stoll(base), std::stoll(raw("select ifnull(max(" + id + "), 0) from " + table)))
          << table << " " << context;
    }
    // The catalog opens, and with it each item.
    auto db = Database::open_database(path_);
    EXPECT_NO_THROW({
      db->open<Table>("Parcels");
      db->open<Table>("Notes");
      db->open<Relationship_class>("ParcelNotes");
    }) << context;
    Database::close(db);
  }

  // The current rows of the file.
  Model current() {
    Model m;
    for (const std::string& row : rows("select OBJECTID, POP, NAME from Parcels_evw")) {
      long long oid = 0;
      Model::Parcel p{};
      char bar = 0;
      std::istringstream(row) >> oid >> bar >> p.pop >> bar >> p.x >> p.y;
      m.parcels[oid] = p;
    }
    for (const std::string& row : rows("select OBJECTID || ' ' || ifnull(PARCEL_ID, 0) from Notes")) {
      std::istringstream in(row);
      long long note = 0;
      in >> note >> m.notes[note];
    }
    for (const std::string& row : rows("select ATTACHMENTID || ' ' || REL_OBJECTID from Parcels__ATTACH_evw")) {
      std::istringstream in(row);
      long long id = 0;
      in >> id >> m.attachments[id];
    }
    return m;
  }
};

TEST_F(Edit_kill_harness, committed_edits_survive_and_uncommitted_ones_leave_no_trace) {
  const int kills = kills_to_run();
  std::mt19937 random(63);
  std::uniform_int_distribution<long> delay_us(0, 30000);
  Model model;
  int untold_commits = 0;
  int told_uncommitted = 0;
  int transactions = 0;
  for (int kill = 0; kill < kills; ++kill) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const unsigned seed = random();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      edit_until_killed(path_, pipe_ends[1], seed, model);
    }
    ::close(pipe_ends[1]);
    char ready = 0;
    ASSERT_EQ(::read(pipe_ends[0], &ready, 1), 1) << "the child could not open the geodatabase";
    const long us = delay_us(random);
    ASSERT_TRUE(kill_after(child, us)) << "the child ended by itself";
    std::string log;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) log.append(buffer, n);
    ::close(pipe_ends[0]);

    // The committed transactions, then at most one told but not confirmed.
    Model pending;
    bool has_pending = false;
    for (std::size_t at = 0; at < log.size();) {
      if (log[at] == 'T') {
        const std::size_t end = log.find(';', at);
        ASSERT_NE(end, std::string::npos);
        pending = model;
        std::istringstream edits(log.substr(at + 1, end - at - 1));
        while (edits >> std::ws && !edits.eof()) pending.apply(edits);
        has_pending = true;
        at = end + 1;
      } else {
        ASSERT_EQ(log[at], 'C') << log;
        ASSERT_TRUE(has_pending);
        model = pending;
        has_pending = false;
        ++transactions;
        ++at;
      }
    }
    // Opening read-write rolls back what the killed transaction left.
    auto reopened = Database::open_database(path_);
    Database::close(reopened);
    const std::string context = "kill " + std::to_string(kill) + " after " + std::to_string(us) + " us";
    if (has_pending && current().text() == pending.text()) {
      // The commit landed before the kill could tell it.
      model = pending;
      ++transactions;
      ++untold_commits;
    } else if (has_pending) {
      ++told_uncommitted;
    }
    expect_file_holds(model, context);
    if (HasFailure()) return;
  }
  std::printf(
      "%d kills, %d committed transactions (%d landed before the child could tell), %d killed between "
      "telling and committing\n",
      kills, transactions, untold_commits, told_uncommitted);
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
