#include "tests/db/DbFixture.h"

#include <limits>

namespace {

using Values = DbTest;

std::vector<QString> AwkwardTexts() {
  return {"O'Brien", "say \"hi\"", "a; drop table customer; --", "-- comment", QString(10000, u'x') + "'",
          QString::fromUtf8("Zoë Ünal — 東京 €")};
}

// An amount that is not a finite number never reaches the file, whichever path tries to write it:
// the statement fails and says why, and what was stored stays.
TEST_F(Values, ANumberThatIsNotFiniteIsNeverStored) {
  Sqlite("insert into entry(entry_id, customer_id, final_total) values (1, 'C1', 5)");
  for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    Connection conn("Values.NotFinite", ctrl);
    conn.Open();
    platform::DatabaseRecord row;
    row.IntegerColumn("entry_id", 2);
    row.Column("customer_id", "C1");
    row.DoubleColumn("final_total", bad);
    conn.Insert("entry", row);
    EXPECT_TRUE(conn.Error());
    EXPECT_TRUE(conn.GetErrorMessage().contains("not finite")) << conn.GetErrorMessage().toStdString();
    conn.Close();
    Connection update("Values.NotFinite", ctrl);
    update.Open();
    update.Execute("update entry set final_total = ? where entry_id = 1", {platform::Variant(bad)});
    EXPECT_TRUE(update.Error());
    update.Close();
  }
  EXPECT_EQ(Sqlite("select entry_id, final_total from entry"), "1|5.0");
}

TEST_F(Values, AwkwardTextsSurviveEveryPath) {
  int id = 0;
  for (const QString& text : AwkwardTexts()) {
    SCOPED_TRACE(text.left(30).toStdString());
    Connection conn("Values.RoundTrip", ctrl);
    conn.Open();
    // Insert through a record, read back through Query and QuerySingle.
    platform::DatabaseRecord row;
    row.IntegerColumn("contact_id", ++id);
    row.Column("contact_name", text);
    row.Column("customer_id", text);
    conn.Insert("contact", row);
    ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
    EXPECT_EQ(conn.QuerySingle("select contact_name from contact where customer_id = ?", {text}).StringValue(), text);
    // Change it through the result set and through a bound statement.
    conn.Query("select contact.contact_id, contact.contact_name from contact where contact_id = ?", {id});
    ASSERT_TRUE(conn.HasResults());
    conn.results->Edit();
    ASSERT_TRUE(conn.results->SetField("contact.contact_name", text + "!"));
    EXPECT_TRUE(conn.results->Update());
    EXPECT_EQ(conn.results->Field("contact.contact_name").StringValue(), text + "!");
    conn.Execute("update contact set address = ? where contact_name = ?", {text, text + "!"});
    ASSERT_FALSE(conn.Error());
    conn.Close();
  }
  // The outside observer sees exactly what was stored, and nothing was dropped.
  EXPECT_EQ(Sqlite("select count(*) from contact where address || '!' = contact_name"), "6");
  EXPECT_EQ(Sqlite("select count(*) from customer"), "0");
  EXPECT_EQ(Sqlite("select contact_name from contact where contact_id = 6"), QString::fromUtf8("Zoë Ünal — 東京 €!"));
}

// A bound text is stored as the bytes QString::toUtf8 gives, whether it is short, longer than
// what a statement keeps in place, or not valid UTF-16 (a lone surrogate), through a record's
// insert and through a bound statement alike; an empty text stays an empty text, not NULL.
TEST_F(Values, BoundTextsAreStoredAsTheirUtf8Bytes) {
  const QString lone = QString(QChar(0xD800)) + "x" + QChar(0xDC00);
  const QString texts[] = {QString(300, QChar(0x6771)), "", lone, QString::fromUtf8("Zoë 😀"),
                           QString(700, QChar(0x20AC)), "plain"};
  Connection conn("Values.Bytes", ctrl);
  conn.Open();
  conn.Execute("create table gadget (way text, a text, b text, c text, d text, e text, f text)");
  platform::DatabaseRecord row;
  row.Column("way", "insert");
  const QStringList names = {"a", "b", "c", "d", "e", "f"};
  std::vector<platform::Variant> params = {QString("execute")};
  for (int i = 0; i < names.size(); ++i) {
    row.Column(names[i], texts[i]);
    params.emplace_back(texts[i]);
  }
  conn.Insert("gadget", row);
  ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
  conn.Execute("insert into gadget values (?, ?, ?, ?, ?, ?, ?)", params);
  ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
  conn.Close();
  for (const QString way : {"insert", "execute"}) {
    for (int i = 0; i < names.size(); ++i) {
      SCOPED_TRACE((way + " " + names[i]).toStdString());
      EXPECT_EQ(Sqlite("select typeof(" + names[i] + ") || ':' || hex(" + names[i] + ") from gadget where way = '" +
                       way + "'"),
                "text:" + QString::fromLatin1(texts[i].toUtf8().toHex().toUpper()));
    }
  }
}

TEST_F(Values, ColumnsAreNamedAsTheSelectListWritesThem) {
  Connection conn("Values.Names", ctrl);
  conn.Open();
  conn.Execute("insert into customer (customer_id, customer_name) values ('C1', 'Acme')");
  conn.Execute("insert into project (project_id, customer_id, project_name) values (7, 'C1', 'Roof')");
  conn.Query("select customer.customer_id, project.project_name, count(*) as n from customer, project "
             "where customer.customer_id = project.customer_id");
  ASSERT_TRUE(conn.HasResults());
  EXPECT_EQ(conn.results->ColumnName(1), "customer.customer_id");
  EXPECT_EQ(conn.results->Field("customer.customer_id").StringValue(), "C1");
  EXPECT_EQ(conn.results->Field("project.project_name").StringValue(), "Roof");
  EXPECT_EQ(conn.results->Field("n").IntegerValue(), 1);
  conn.Query("select * from customer");
  EXPECT_EQ(conn.results->ColumnName(1), "customer_id");
  conn.Close();
}

// A statement run again is the kept one; its columns must follow a change of the table,
// whether made here or by another program, and a row read after it must write back.
TEST_F(Values, ARepeatedSelectFollowsTheTablesColumns) {
  auto conn = std::make_unique<Connection>("Values.Repeated", ctrl);
  conn->Open();
  conn->Execute("create table gadget (gadget_id integer, name text)");
  conn->Execute("insert into gadget values (1, 'Cog')");
  conn->Commit();
  const QString all = "select * from gadget";
  const auto columns = [&] {
    conn->Query(all);
    QStringList names;
    if (!conn->results) return QStringList({conn->GetErrorMessage()});
    for (int i = 1; i <= conn->results->FieldCount(); ++i) {
      names << conn->results->ColumnName(i) + "=" + conn->results->IdxField(i).StringValue();
    }
    return names;
  };
  EXPECT_EQ(columns(), QStringList({"gadget_id=1", "name=Cog"}));
  conn->Execute("alter table gadget add column colour text default 'red'");
  conn->Commit();
  EXPECT_EQ(columns(), QStringList({"gadget_id=1", "name=Cog", "colour=red"})) << "changed here";
  conn->Close();
  Sqlite("alter table gadget rename column name to label; alter table gadget add column size integer default 3");
  conn = std::make_unique<Connection>("Values.Repeated", ctrl);
  conn->Open();
  EXPECT_EQ(columns(), QStringList({"gadget_id=1", "label=Cog", "colour=red", "size=3"})) << "changed by another";
  conn->results->Edit();
  ASSERT_TRUE(conn->results->SetField("size", 4));
  EXPECT_TRUE(conn->results->Update());
  conn->Close();
  EXPECT_EQ(Sqlite("select label || size from gadget"), "Cog4");
}

TEST_F(Values, KeylessLinkRowUpdatesExactlyOneRow) {
  Sqlite("insert into entry_invoice values (1, 5, 'N'); insert into entry_invoice values (1, 5, 'N');");
  Connection conn("Values.Link", ctrl);
  conn.Open();
  conn.Query("select * from entry_invoice where entry_id = 1");
  ASSERT_EQ(conn.results->RecordCount(), 2);
  conn.results->Edit();
  conn.results->SetField("delete_flg", "Y");
  EXPECT_TRUE(conn.results->Update());
  conn.Close();
  EXPECT_EQ(Sqlite("select group_concat(delete_flg) from (select delete_flg from entry_invoice order by 1)"), "N,Y");
}

TEST_F(Values, TypesAsTheDatabaseGivesThem) {
  Connection conn("Values.Types", ctrl);
  conn.Open();
  conn.Execute("insert into tax (tax_id, tax_name, tax_percentage) values (1, 'VAT', 4.225)");
  conn.Query("select tax_id, tax_name, tax_percentage, tax_flat_rate from tax");
  using T = platform::Variant::Type;
  EXPECT_EQ(conn.results->Field("tax_id").GetType(), T::Integer);
  EXPECT_EQ(conn.results->Field("tax_name").GetType(), T::Text);
  EXPECT_DOUBLE_EQ(conn.results->Field("tax_percentage").DoubleValue(), 4.225);
  EXPECT_TRUE(conn.results->Field("tax_flat_rate").IsNull());
  EXPECT_EQ(conn.QuerySingle("select count(*) from discount").IntegerValue(), 0);
  EXPECT_EQ(conn.QuerySingle("select tax_name from tax where tax_id = 99").StringValue(), "");
  conn.Close();
}

// A reader that takes each row as the engine reads it sees what a result set holds: the same
// rows in the same order, each field of the same type and value, the columns by the same
// names; a failing statement hands over nothing and is reported as a query's failure is.
TEST_F(Values, RowsHandedOverOneByOneAreTheResultSetsRows) {
  Connection conn("Values.Each", ctrl);
  conn.Open();
  conn.Execute("insert into tax (tax_id, tax_name, tax_percentage) values (1, 'VAT', 4.225), "
               "(2, 'Zoë ''x'' — 東京', -0.5), (3, NULL, 7)");
  ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
  const struct {
    QString sql;
    Connection::Params params;
  } cases[] = {
      {"select tax_id, tax_name, tax_percentage, tax_flat_rate from tax order by tax_id desc", {}},
      {"select tax.tax_name, count(*) as n, tax_id * 2.5 from tax group by tax_name", {}},
      {"select * from tax where tax_id >= ? and tax_name <> ?", {2, QString("VAT")}},
      {"select * from tax where tax_id = 99", {}},
  };
  using Rows = std::vector<std::vector<platform::Variant>>;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    conn.Query(c.sql, c.params);
    ASSERT_TRUE(conn.results) << conn.GetErrorMessage().toStdString();
    platform::RecordSet& set = *conn.results;
    Rows expected;
    for (set.MoveFirst(); !set.AtEnd(); set.MoveNext()) {
      expected.emplace_back();
      for (int i = 1; i <= set.FieldCount(); ++i) expected.back().push_back(set.IdxField(i));
    }
    const std::vector<platform::RecordSet::ColumnInfo> columns = set.Columns();
    Rows handed;
    const int count = conn.QueryEach(c.sql, c.params, [&](const platform::SelectRow& row) {
      ASSERT_EQ(row.FieldCount(), int(columns.size()));
      for (int i = 0; i < row.FieldCount(); ++i) {
        EXPECT_EQ(row.ColumnIndex(columns[i].name.toUpper()), i) << columns[i].name.toStdString();
      }
      handed.emplace_back();
      for (int i = 1; i <= row.FieldCount(); ++i) {
        handed.back().push_back(row.IdxField(i));
        // A text's bytes are there to read exactly when the field is a text, and say the same.
        const std::optional<QByteArrayView> bytes = row.TextBytes(i);
        EXPECT_EQ(bytes.has_value(), row.IdxField(i).GetType() == platform::Variant::Type::Text) << i;
        if (bytes) {
          EXPECT_EQ(QString::fromUtf8(*bytes), row.IdxField(i).StringValue());
        }
      }
      EXPECT_TRUE(row.IdxField(row.FieldCount() + 1).IsNull());
      EXPECT_FALSE(row.TextBytes(row.FieldCount() + 1).has_value());
      EXPECT_FALSE(row.TextBytes(0).has_value());
    });
    EXPECT_EQ(count, int(expected.size()));
    EXPECT_TRUE(handed == expected);
    EXPECT_FALSE(conn.Error());
    EXPECT_EQ(conn.results, nullptr);
  }
  int calls = 0;
  EXPECT_EQ(conn.QueryEach("select nonsense from nowhere", {}, [&](const platform::SelectRow&) { ++calls; }), -1);
  EXPECT_TRUE(conn.Error());
  EXPECT_TRUE(conn.GetErrorMessage().contains("no such table: nowhere"));
  EXPECT_EQ(calls, 0);
  conn.Close();
}

}  // namespace
