/*
 * Holds the application's stock print layouts as XML text embedded in the program, in one
 * read-only table. Three entries are invoice layouts rooted at invoicetemplate, and four are
 * report layouts rooted at reporttemplate. Three of the reports also carry the SQL query that
 * supplies their rows, while the credit card report has none. Data meets layout by name: a query
 * column alias such as fldCurBalance reappears inside a field's value attribute, both in the entry
 * band and in SUM(fldCurBalance) in the summary. Renaming an alias therefore means changing each
 * place in the same template that uses it.
 */
#include "app/BuiltInTemplates.h"

// The texts of the built-in templates, lines joined by "\n" here; they are written with
// a carriage return between lines and none after the last.
namespace BuiltInTemplates {

// Builds the table on the first call and hands out the same vector on later calls. Since C++11 the
// initialization of a function-local static runs once even when threads race to it. The result is
// a const reference, so a caller that wants to change or reorder entries must work on its own
// copy. Entries stay in the order written below. The second string of an entry is not uniform: for
// invoices it equals the id attribute in the XML, but for reports it is a readable title, so
// "Accounts Receivable" goes with the id com.orlam.report.accountreceivable.
const std::vector<TemplateText>& Texts() {
  // Each text is a raw literal ended only by )xml", and that delimiter is needed: report fields
  // contain currentry)" and SUM(fldCurBalance)", whose )" would end a plain R"( literal early.
  // Everything inside is data, so a C++ comment or extra indentation there would become part of
  // the template. The XML declaration must directly follow the opening parenthesis, as XML allows
  // nothing before it. Names starting with # in a query match the parameter elements above it:
  // with the default 0, the receivables condition reads current_balance > 0 and drops customers at
  // zero. BETWEEN in the by-date query includes both end dates.
  static const std::vector<TemplateText> texts = {
      {"Invoice", "com.orlam.invoice.1", R"xml(<?xml version="1.0" encoding="UTF-8"?>
<invoicetemplate name="Invoice 1" created="2009 03 11 20 25 19" id="com.orlam.invoice.1" width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18">
<Header left="0" width="576" height="162">
<field top="8" left="90" width="400" height="20" color="0,0,0" font="arial" fontsize="20" bold="Y" italic="N" underline="N" oneline="N" align="center" value="companyname"/>
<field top="32" left="90" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="Y" align="center" value="companyaddr"/>
<field top="46" left="90" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="Phone: companyphone * Fax: companyfax"/>
<field top="60" left="90" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="companyemail * companyweb"/>
<field top="80" left="0" width="250" height="14" color="0,0,0" font="arial" fontsize="14" bold="Y" italic="N" underline="N" oneline="N" align="left" value="custname"/>
<field top="110" left="326" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Customer Number: custnbr"/>
<field top="98" left="0" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="Y" align="left" value="custbilladdr"/>
<field top="111" left="0" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Phone: custbillday * Fax: custbillfax"/>
<field top="125" left="0" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Email: custbillemail * Web: custbillweb"/>
<field top="124" left="326" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Page: pagenbr of totpages"/>
<field top="145" left="0" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Invoice Date: invdate"/>
<field top="145" left="192" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="Invoice Number: invnbr"/>
<field top="145" left="384" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Invoice Due: invdue"/>
<line top="161" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
<line top="140" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
<field top="0" left="432" width="144" height="18" color="0,0,0" font="arial black" fontsize="18" bold="Y" italic="N" underline="N" oneline="N" align="right" value="INVOICE"/>
</Header>
<Subheader left="0" width="576" height="36">
<field top="12" left="0" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="companyname"/>
<field top="12" left="192" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="custname"/>
<field top="12" left="384" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Invoice: invnbr"/>
<line top="35" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
</Subheader>
<Body left="0" width="576">
<line top="0" left="0" width="1" height="189" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="Y"/>
<line top="0" left="72" width="1" height="189" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="Y"/>
<line top="0" left="574" width="1" height="189" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="Y"/>
<line top="0" left="503" width="1" height="189" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="Y"/>
<Entry left="0" width="576" height="14">
<field top="0" left="7" width="70" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="entdate"/>
<field top="0" left="79" width="420" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="entdesc"/>
<field top="0" left="500" width="70" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$entfinaltotal"/>
</Entry>
</Body>
<Summary left="0" width="576" height="81">
<field top="10" left="3" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="invmessage"/>
<field top="67" left="5" width="300" height="10" color="200,0,0" font="arial" fontsize="10" bold="Y" italic="N" underline="N" oneline="N" align="left" value="Invoices past the due date may be charged a invlatepct fee"/>
<field top="6" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="SUBTOTAL:"/>
<field top="21" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="SHIPPING:"/>
<field top="36" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="DISCOUNT:"/>
<field top="51" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="TAXES:"/>
<field top="68" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="TOTAL DUE:"/>
<field top="6" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invsubtotal"/>
<field top="36" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="-$invdisctotal"/>
<field top="21" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invshiptotal"/>
<field top="51" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invtaxtotal"/>
<field top="68" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invtotal"/>
<line top="1" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
<line top="65" left="426" width="150" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
</Summary>
<Footer left="0" width="576" height="36">
<field top="13" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="Page: pagenbr of totpages"/>
<line top="1" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
</Footer>
<Remit left="0" width="576" height="216">
<field top="4" left="0" width="576" height="10" color="125,125,125" font="arial" fontsize="10" bold="N" italic="Y" underline="N" oneline="N" align="center" value="Please remove below and return with payment"/>
<field top="20" left="0" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Invoice Date: invdate"/>
<field top="35" left="0" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Invoice Due:  invdue"/>
<field top="20" left="376" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Invoice Number: invnbr"/>
<field top="35" left="376" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Customer Number: custnbr"/>
<field top="60" left="36" width="250" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left" value="custname"/>
<field top="74" left="36" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="custshipaddr"/>
<field top="160" left="36" width="250" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left" value="companyname"/>
<field top="171" left="36" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="companyaddr"/>
<field top="79" left="290" width="200" height="20" color="127,127,127" font="arial black" fontsize="20" bold="N" italic="N" underline="N" oneline="N" align="left" value="Total Due:"/>
<field top="104" left="290" width="200" height="20" color="127,127,127" font="arial black" fontsize="20" bold="N" italic="N" underline="N" oneline="N" align="left" value="$invtotal"/>
<field top="155" left="290" width="270" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Please note any changes in billing address here"/>
<line top="187" left="290" width="200" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
<line top="211" left="290" width="200" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
<line top="16" left="0" width="576" height="1" color="153,153,153" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
</Remit>
</invoicetemplate>)xml"},
      {"Invoice", "com.orlam.invoice.2", R"xml(<?xml version="1.0" encoding="UTF-8"?>
<invoicetemplate name="Invoice 2" created="2009 03 11 20 24 29" id="com.orlam.invoice.2" width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18">
<Header left="0" width="576" height="162">
<field top="8" left="90" width="400" height="20" color="0,0,0" font="arial" fontsize="20" bold="Y" italic="N" underline="N" oneline="N" align="center" value="companyname"/>
<field top="32" left="90" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="Y" align="center" value="companyaddr"/>
<field top="46" left="90" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="Phone: companyphone * Fax: companyfax"/>
<field top="60" left="90" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="companyemail * companyweb"/>
<field top="80" left="0" width="250" height="14" color="0,0,0" font="arial" fontsize="14" bold="Y" italic="N" underline="N" oneline="N" align="left" value="custname"/>
<field top="110" left="326" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Customer Number: custnbr"/>
<field top="98" left="0" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="Y" align="left" value="custbilladdr"/>
<field top="111" left="0" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Phone: custbillday * Fax: custbillfax"/>
<field top="125" left="0" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Email: custbillemail * Web: custbillweb"/>
<field top="124" left="326" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Page: pagenbr of totpages"/>
<field top="145" left="0" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Invoice Date: invdate"/>
<field top="145" left="192" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="Invoice Number: invnbr"/>
<field top="145" left="384" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Invoice Due: invdue"/>
<line top="161" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
<line top="140" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
<field top="0" left="432" width="144" height="18" color="0,0,0" font="arial black" fontsize="18" bold="Y" italic="N" underline="N" oneline="N" align="right" value="INVOICE"/>
</Header>
<Subheader left="0" width="576" height="36">
<field top="12" left="0" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="companyname"/>
<field top="12" left="192" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="custname"/>
<field top="12" left="384" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Invoice: invnbr"/>
<line top="35" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
</Subheader>
<Body left="0" width="576">
<line top="0" left="0" width="1" height="189" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="Y"/>
<line top="0" left="72" width="1" height="189" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="Y"/>
<line top="0" left="574" width="1" height="189" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="Y"/>
<line top="0" left="503" width="1" height="189" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="Y"/>
<Entry left="0" width="576" height="14">
<field top="0" left="7" width="70" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="entdate"/>
<field top="0" left="79" width="420" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="entdesc"/>
<field top="0" left="500" width="70" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$entfinaltotal"/>
</Entry>
</Body>
<Summary left="0" width="576" height="81">
<field top="10" left="3" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="invmessage"/>
<field top="67" left="5" width="300" height="10" color="200,0,0" font="arial" fontsize="10" bold="Y" italic="N" underline="N" oneline="N" align="left" value="Invoices past the due date may be charged a invlatepct fee"/>
<field top="6" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="SUBTOTAL:"/>
<field top="21" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="SHIPPING:"/>
<field top="36" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="DISCOUNT:"/>
<field top="51" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="TAXES:"/>
<field top="68" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="TOTAL DUE:"/>
<field top="6" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invsubtotal"/>
<field top="36" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="-$invdisctotal"/>
<field top="21" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invshiptotal"/>
<field top="51" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invtaxtotal"/>
<field top="68" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invtotal"/>
<line top="1" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
<line top="65" left="426" width="150" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
</Summary>
<Footer left="0" width="576" height="36">
<field top="13" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="Page: pagenbr of totpages"/>
<line top="1" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
</Footer>
<Remit left="0" width="576" height="216">
<field top="4" left="0" width="576" height="10" color="125,125,125" font="arial" fontsize="10" bold="N" italic="Y" underline="N" oneline="N" align="center" value="Please remove below and return with payment"/>
<field top="20" left="0" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Invoice Date: invdate"/>
<field top="35" left="0" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Invoice Due:  invdue"/>
<field top="20" left="376" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Invoice Number: invnbr"/>
<field top="35" left="376" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Customer Number: custnbr"/>
<barcode top="53" left="326" width="250" height="18" color="0,0,0" type="code128b" align="right" value="invnbr"/>
<barcode top="84" left="326" width="250" height="18" color="0,0,0" type="code128b" align="right" value="invtotal"/>
<field top="60" left="36" width="250" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left" value="custname"/>
<field top="74" left="36" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="custshipaddr"/>
<field top="160" left="36" width="250" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left" value="companyname"/>
<field top="171" left="36" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="companyaddr"/>
<field top="109" left="290" width="200" height="20" color="127,127,127" font="arial black" fontsize="20" bold="N" italic="N" underline="N" oneline="N" align="left" value="Total Due:"/>
<field top="132" left="290" width="200" height="20" color="127,127,127" font="arial black" fontsize="20" bold="N" italic="N" underline="N" oneline="N" align="left" value="$invtotal"/>
<field top="162" left="290" width="270" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Please note any changes in billing address here"/>
<line top="192" left="290" width="200" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
<line top="211" left="290" width="200" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
<line top="16" left="0" width="576" height="1" color="153,153,153" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
</Remit>
</invoicetemplate>)xml"},
      {"Invoice", "com.orlam.invoice.3", R"xml(<?xml version="1.0" encoding="UTF-8"?>
<invoicetemplate name="Invoice 3" created="2009 03 11 20 22 37" id="com.orlam.invoice.3" width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18">
<Header left="0" width="576" height="162">
<field top="8" left="90" width="400" height="20" color="0,0,0" font="arial" fontsize="20" bold="Y" italic="N" underline="N" oneline="N" align="center" value="companyname"/>
<field top="32" left="90" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="Y" align="center" value="companyaddr"/>
<field top="46" left="90" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="Phone: companyphone * Fax: companyfax"/>
<field top="60" left="90" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="companyemail * companyweb"/>
<field top="80" left="0" width="250" height="14" color="0,0,0" font="arial" fontsize="14" bold="Y" italic="N" underline="N" oneline="N" align="left" value="custname"/>
<field top="110" left="326" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Customer Number: custnbr"/>
<field top="98" left="0" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="Y" align="left" value="custbilladdr"/>
<field top="111" left="0" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Phone: custbillday * Fax: custbillfax"/>
<field top="125" left="0" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Email: custbillemail * Web: custbillweb"/>
<field top="124" left="326" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Page: pagenbr of totpages"/>
<field top="145" left="0" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Invoice Date: invdate"/>
<field top="145" left="192" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="Invoice Number: invnbr"/>
<field top="145" left="384" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Invoice Due: invdue"/>
<line top="161" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
<line top="140" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
<field top="0" left="432" width="144" height="18" color="0,0,0" font="arial black" fontsize="18" bold="Y" italic="N" underline="N" oneline="N" align="right" value="INVOICE"/>
</Header>
<Subheader left="0" width="576" height="36">
<field top="12" left="0" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="companyname"/>
<field top="12" left="192" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="custname"/>
<field top="12" left="384" width="192" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Invoice: invnbr"/>
<line top="35" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
</Subheader>
<Body left="0" width="576">
<Entry left="0" width="576" height="27">
<field top="1" left="4" width="70" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="entdate"/>
<field top="14" left="36" width="530" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="entdesc"/>
<field top="1" left="502" width="70" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$entfinaltotal"/>
<field top="1" left="70" width="300" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="entflatnameenthournameentprodname"/>
</Entry>
</Body>
<Summary left="0" width="576" height="81">
<field top="10" left="3" width="400" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="invmessage"/>
<field top="67" left="5" width="300" height="10" color="200,0,0" font="arial" fontsize="10" bold="Y" italic="N" underline="N" oneline="N" align="left" value="Invoices past the due date may be charged a invlatepct fee"/>
<field top="6" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="SUBTOTAL:"/>
<field top="21" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="SHIPPING:"/>
<field top="36" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="DISCOUNT:"/>
<field top="51" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="TAXES:"/>
<field top="68" left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="TOTAL DUE:"/>
<field top="6" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invsubtotal"/>
<field top="36" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="-$invdisctotal"/>
<field top="21" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invshiptotal"/>
<field top="51" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invtaxtotal"/>
<field top="68" left="496" width="80" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="$invtotal"/>
<line top="65" left="426" width="150" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
</Summary>
<Footer left="0" width="576" height="36">
<field top="13" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="center" value="Page: pagenbr of totpages"/>
<line top="1" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
</Footer>
<Remit left="0" width="576" height="216">
<field top="4" left="0" width="576" height="10" color="125,125,125" font="arial" fontsize="10" bold="N" italic="Y" underline="N" oneline="N" align="center" value="Please remove below and return with payment"/>
<field top="20" left="0" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Invoice Date: invdate"/>
<field top="35" left="0" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Invoice Due:  invdue"/>
<field top="20" left="376" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Invoice Number: invnbr"/>
<field top="35" left="376" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Customer Number: custnbr"/>
<field top="60" left="36" width="250" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left" value="custname"/>
<field top="74" left="36" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="custshipaddr"/>
<field top="160" left="36" width="250" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left" value="companyname"/>
<field top="171" left="36" width="250" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="companyaddr"/>
<field top="72" left="291" width="200" height="20" color="127,127,127" font="arial black" fontsize="20" bold="N" italic="N" underline="N" oneline="N" align="left" value="Total Due:"/>
<field top="98" left="327" width="200" height="20" color="127,127,127" font="arial black" fontsize="20" bold="N" italic="N" underline="N" oneline="N" align="left" value="$invtotal"/>
<field top="152" left="290" width="270" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="Please note any changes in billing address here"/>
<line top="184" left="290" width="200" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
<line top="207" left="290" width="200" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
<line top="16" left="0" width="576" height="1" color="153,153,153" thickness="1" type="solid" fullwidth="Y" fullheight="N"/>
</Remit>
</invoicetemplate>)xml"},
      {"Other", "Credit Report", R"xml(<?xml version="1.0" encoding="UTF-8"?> 

<reporttemplate  name="Credit Card Payment Report"
                 created="2009 02 04 22 12 38"
                 id="com.orlam.report.creditcard"
                 width="576"
                 height="720"
                 topmargin="18"
                 bottommargin="54"
                 leftmargin="18"
                 rightmargin="18">

	<header left="0" width="576" height="36">
		<field value="Date: printdate" top="4" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Credit Card Payment Report" top="0" left="0" width="576" height="18" color="0,0,0" font="arial" fontsize="18" bold="Y" italic="N" underline="N" oneline="N" align="center"/>
		<field value="Page: pagenbr or totpages" top="4" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right"/>
		<line top="35" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
	</header>

	<body left="0" width="576" height="0">
		<entry width="576" height="36">
			<field value="currentry." top="5" left="0" width="32" height="10" color="0,0,0" font="arial" fontsize="10" bold="Y" italic="N" underline="N" oneline="N" align="left"/>
			<field value="fldCustomerName (fldCustomerID)" top="5" left="36" width="216" height="10" color="0,0,0" font="arial" fontsize="10" bold="Y" italic="N" underline="N" oneline="N" align="left"/>
			<field value="Invoice Number: fldIntInvoiceNbr" top="5" left="252" width="216" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="fldCreditCardType" top="20" left="36" width="72" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="fldCreditCardName" top="20" left="108" width="144" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="Card Number: fldCreditCardNbr" top="20" left="252" width="180" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="Exp: fldCreditCardExp" top="20" left="432" width="72" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="$fldCurAmountDue" top="20" left="504" width="72" height="10" color="128,0,0" font="arial" fontsize="10" bold="Y" italic="N" underline="N" oneline="N" align="right"/>
			<line top="36" left="36" width="540" height="1" color="200,200,200" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		</entry>
	</body>

	<footer left="0" width="576" height="9">
		<line top="7" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
	</footer>
</reporttemplate>)xml"},
      {"Report", "Accounts Receivable", R"xml(<?xml version="1.0" encoding="UTF-8"?> 

<reporttemplate  name="Accounts Receivable Report"
                 created="2009 02 04 22 12 38"
                 id="com.orlam.report.accountreceivable"
                 width="576"
                 height="720"
                 topmargin="18"
                 bottommargin="54"
                 leftmargin="18"
                 rightmargin="18">

	<parameter name="customer_name" type="string" default=""/>
	<parameter name="greater_than_balance" type="number" default="0"/>

	<query>
        SELECT
		customer_id        AS custnbr,
		customer_name      AS custname,
		current_balance    AS fldCurBalance
	FROM
		customer
	WHERE
		customer.current_balance > #greater_than_balance
	AND
		customer.customer_name like '%#customer_name%'
	ORDER BY
		current_balance desc,
		customer_name
	</query>

	<header top="0" left="0" width="576" height="54">
		<field value="Date: printdate" top="8" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Accounts Receivable" top="8" left="0" width="576" height="18" color="0,0,0" font="arial" fontsize="18" bold="Y" italic="N" underline="N" oneline="N" align="center"/>
		<field value="Time: printtime" top="8" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right"/>
		<line top="27" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<field value="Customer #" top="40" left="18" width="108" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Customer Name" top="40" left="126" width="216" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Balance" top="40" left="342" width="72" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="right"/>
		<line top="54" left="18" width="100" height="1" color="100,100,100" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<line top="54" left="126" width="200" height="1" color="100,100,100" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<line top="54" left="342" width="75" height="1" color="100,100,100" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
	</header>

	<body left="0" width="576" height="0">
		<entry width="576" height="18">
			<field value="currentry)" top="6" left="0" width="18" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="custnbr" top="6" left="18" width="108" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="custname" top="6" left="126" width="216" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="$fldCurBalance" top="6" left="342" width="72" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right"/>
		</entry>
	</body>

	<summary left="0" width="576" height="36">
		<line top="1" left="272" width="144" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<field value="TOTAL:  " top="6" left="126" width="216" height="10" color="90,0,0" font="arial" fontsize="10" bold="Y" italic="N" underline="N" oneline="N" align="right"/>
		<field value="$SUM(fldCurBalance)" top="6" left="342" width="72" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right"/>
	</summary>

	<footer left="0" width="576" height="12">
		<line top="0" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<field value="Page pagenbr of totpages" top="1" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="Y" underline="N" oneline="N" align="center"/>
	</footer>
</reporttemplate>)xml"},
      {"Report", "Total Received", R"xml(<?xml version="1.0" encoding="UTF-8"?> 

<reporttemplate  name="Total Received Report"
                 created="2009 02 04 22 12 38"
                 id="com.orlam.report.totalrvcd"
                 width="576"
                 height="720"
                 topmargin="18"
                 bottommargin="54"
                 leftmargin="18"
                 rightmargin="18">

	<query>
        SELECT
		customer.customer_id   AS custnbr,
		customer.customer_name AS custname,
		SUM(payment_rcvd_amt)  AS fldCurTotalRcvd
	FROM
		customer, entry
	WHERE
		customer.customer_id = entry.customer_id
	AND
		entry.payment_rcvd_flg = 'Y'
	GROUP BY
		customer.customer_id,
		customer.customer_name
	ORDER BY
		customer.customer_name
	</query>

	<header top="0" left="0" width="576" height="54">
		<field value="Date: printdate" top="8" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Total Received" top="8" left="0" width="576" height="18" color="0,0,0" font="arial" fontsize="18" bold="Y" italic="N" underline="N" oneline="N" align="center"/>
		<field value="Time: printtime" top="8" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right"/>
		<line top="27" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<field value="" top="40" left="0" width="18" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Customer #" top="40" left="18" width="108" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Customer Name" top="40" left="126" width="216" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Total Received" top="40" left="342" width="100" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="right"/>
		<line top="54" left="18" width="100" height="1" color="100,100,100" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<line top="54" left="126" width="200" height="1" color="100,100,100" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<line top="54" left="342" width="100" height="1" color="100,100,100" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
	</header>

	<body top="144" left="0" width="576" height="0">
		<entry width="576" height="18">
			<field value="currentry)" top="6" left="0" width="18" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="custnbr" top="6" left="18" width="108" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="custname" top="6" left="126" width="216" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="$fldCurTotalRcvd" top="6" left="342" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right"/>
		</entry>
	</body>

	<summary left="0" width="576" height="36">
		<line top="1" left="342" width="100" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<field value="TOTAL:  " top="6" left="126" width="216" height="10" color="90,0,0" font="arial" fontsize="10" bold="Y" italic="N" underline="N" oneline="N" align="right"/>
		<field value="$SUM(fldCurTotalRcvd)" top="6" left="342" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right"/>
	</summary>

	<footer left="0" width="576" height="12">
		<line type="solid" x1="0" y1="0" x2="576" y2="0"/>
		<line top="0" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<field value="Page pagenbr of totpages" top="1" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="Y" underline="N" oneline="N" align="center"/>
	</footer>
</reporttemplate>)xml"},
      {"Report", "Total Received By Date", R"xml(<?xml version="1.0" encoding="UTF-8"?> 

<reporttemplate  name="Total Received Report by Date"
                 created="2010 04 10 13 39 42"
                 id="com.orlam.report.totalrvcdbydate"
                 width="576"
                 height="720"
                 topmargin="18"
                 bottommargin="54"
                 leftmargin="18"
                 rightmargin="18">

	<parameter name="start_date" type="date" default=""/>
	<parameter name="end_date" type="date" default=""/>

	<query>
        SELECT
		customer.customer_id   AS custnbr,
		customer.customer_name AS custname,
		SUM(payment_rcvd_amt)  AS fldCurTotalRcvd
	FROM
		customer, entry
	WHERE
		customer.customer_id = entry.customer_id
	AND
		entry.payment_rcvd_flg = 'Y'
	AND
		entry.entry_date between '#start_date' and '#end_date'
	GROUP BY
		customer.customer_id,
		customer.customer_name
	ORDER BY
		customer.customer_name
	</query>

	<header top="0" left="0" width="576" height="54">
		<field value="Date: printdate" top="8" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Total Received" top="8" left="0" width="576" height="18" color="0,0,0" font="arial" fontsize="18" bold="Y" italic="N" underline="N" oneline="N" align="center"/>
		<field value="Time: printtime" top="8" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right"/>
		<line top="27" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<field value="" top="40" left="0" width="18" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Customer #" top="40" left="18" width="108" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Customer Name" top="40" left="126" width="216" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="left"/>
		<field value="Total Received" top="40" left="342" width="100" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="right"/>
		<line top="54" left="18" width="100" height="1" color="100,100,100" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<line top="54" left="126" width="200" height="1" color="100,100,100" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<line top="54" left="342" width="100" height="1" color="100,100,100" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
	</header>

	<body top="144" left="0" width="576" height="0">
		<entry width="576" height="18">
			<field value="currentry)" top="6" left="0" width="18" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="custnbr" top="6" left="18" width="108" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="custname" top="6" left="126" width="216" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left"/>
			<field value="$fldCurTotalRcvd" top="6" left="342" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right"/>
		</entry>
	</body>

	<summary left="0" width="576" height="36">
		<line top="1" left="342" width="100" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<field value="TOTAL:  " top="6" left="126" width="216" height="10" color="90,0,0" font="arial" fontsize="10" bold="Y" italic="N" underline="N" oneline="N" align="right"/>
		<field value="$SUM(fldCurTotalRcvd)" top="6" left="342" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right"/>
	</summary>

	<footer left="0" width="576" height="12">
		<line type="solid" x1="0" y1="0" x2="576" y2="0"/>
		<line top="0" left="0" width="576" height="1" color="0,0,0" thickness="1" type="solid" fullwidth="N" fullheight="N"/>
		<field value="Page pagenbr of totpages" top="1" left="0" width="576" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="Y" underline="N" oneline="N" align="center"/>
	</footer>
</reporttemplate>)xml"},
  };
  // The vector has static storage duration, so this reference outlives the call and stays valid
  // until static objects are destroyed at program exit. No separate count is kept here: an entry
  // added to the initializer above is part of the result with no other change in this function.
  return texts;
}

}  // namespace BuiltInTemplates
