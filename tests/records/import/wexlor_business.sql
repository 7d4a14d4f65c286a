-- One business of the sibling product Wexlor 2.8 ("Account Database.db"): its tables and
-- columns as the import reads them, with rows that carry the cases the import must get right.
-- The tests make the database with: sqlite3 "Account Database.db" < wexlor_business.sql
CREATE TABLE customer (businessname, notes, cardtype, cardnum, cardexp, username, billbyemail, discount TEXT,
                       street, street2, city, state, zipcode, country, contactname, phone, fax, email, webpage,
                       legacy_code);
CREATE TABLE preferences (prefname, value);
CREATE TABLE entries (thedate TEXT, entrynum INTEGER, businessname, amount TEXT, type, method, hours REAL,
                      time TEXT, taxrate REAL, description, username, invoicenum TEXT);
CREATE TABLE users (username, addedby);
CREATE TABLE frequent (item, amount REAL, ordering INTEGER);

INSERT INTO customer VALUES
  ('Acme', 'Pays late', 'Visa', '4111111111111111', '12/09', 'bob', 'y', '10',
   '1 Main St', '', 'Springfield', 'IL', '62701', '', 'Wile', '555-1000', '555-1001', 'acme@example.com',
   'www.acme.example', 'x1'),
  ('O~}>Brien', 'Line one' || char(10) || 'Line two', '', '', '', 'alice', 'N', '0',
   '', '', '', '', '12345', '', 'Pat', '', '', '', '', 'x2'),
  ('Zed Co', '', '', '', '', 'alice', 'Yes', '12.5',
   '9 Elm', 'Suite 4', 'Boston', 'MA', '02101', 'USA', '', '', '', '', '', 'x3'),
  ('Neg', '', '', '', '', 'alice', '', '-5',
   '', '', '', '', '', '', '', '', '', '', '', 'x4');

INSERT INTO preferences VALUES
  ('PrefCompany', 'Acme Consulting'),
  ('PrefStreet', '7 Side Rd'), ('PrefStreet2', ''), ('PrefCity', 'Dover'), ('PrefState', 'DE'),
  ('PrefZip', '19901'), ('PrefCountry', 'USA'),
  ('PrefPhone', '555-2000'), ('PrefFax', '555-2001'), ('PrefEmail', 'office@acme.example'),
  ('PrefWebPage', 'acme.example'),
  ('PrefDueDays', '10'), ('PrefDueDays', '15'),
  ('PrefLatefee', '2.5'), ('PrefVATNumber', 'VAT-1'), ('PrefCompanyRegNum', 'REG-2'),
  ('PrefUserName', 'mailer'), ('PrefPassword', 's3cret pass'), ('PrefIPAddress', 'smtp.acme.example'),
  ('PrefPrintMessage', 'Thank you'), ('PrefIncPrintMessage', '2'),
  ('PrefBackupBefore', '1'), ('PrefBackupAfter', '0'), ('PrefConfirmDelete', 'yes'),
  ('PrefCurrency', '163'), ('PrefHourRate', '60');

-- Read in the order businessname, thedate, amount desc: "ACME" sorts before "Acme".
INSERT INTO entries VALUES
  ('2008 01 07 10 00 00', 12, 'ACME', '(40.00)', 'payment received', 'cash', 3, '02:00:00', 1.07,
   'Cheque', 'bob', '0'),
  ('2008 01 05 09 00 00', 10, 'Acme', '200', 'Misc', '', 0, '', 1.05, 'Worked example', 'bob', '101'),
  ('2008 01 06 09 00 00', 11, 'Acme', '150', 'design', '', 2, '01:30:00', 1.07, 'Logo', 'bob', '101 102'),
  ('2008 01 08 09 00 00', 0, 'Acme', '150', 'Design', '', 0, ' 00 : 00 : 00 ', 1, 'Flat design', 'bob', ''),
  ('2008 01 09 09 00 00', 12, 'Acme', '0.3', 'Consult', '', 3, '2:15', 1.08, 'Three tenths', 'bob', '102 102'),
  ('2008 01 10 09 00 00', 13, 'Acme', '40.00', 'Payment Received', '', 0, '', 0, 'Not a payment', 'bob', 'abc'),
  ('2008 03 01 09 00 00', 30, 'Ghost', '99', 'Design', '', 1, '', 1, 'Lost~}>s', 'bob', '104'),
  ('2008 02 01 09 00 00', 20, 'O~}>brien', '10', 'Widget', '', 2, '00:00', 1.07, 'Joe~}>s widgets', 'alice', '103'),
  ('2008 04 01 09 00 00', 40, 'Zed Co', '(25.00)', 'Payment Received', '', 0, '', 1, 'Paid', 'alice', '103');

INSERT INTO users VALUES ('alice', 'admin'), ('bob', 'alice');

-- Asked in the order of "ordering", not of insertion.
INSERT INTO frequent VALUES
  ('Design', 75, 2), ('Consult', 0.1, 1), ('Widget', 5, 3), ('Design', 150, 4), ('Old item', 9, 5);
