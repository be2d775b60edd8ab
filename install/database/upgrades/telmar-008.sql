-- The password book, the tool programs and the income and expense journal, each
-- with its categories. A category still used by an entry cannot be deleted: the
-- key refuses it. The book keeps its password hash and its wrapped content key
-- in one row; entry contents and remarks are stored encrypted.
CREATE TABLE IndividualInfoType (IndividualInfoTypeID INTEGER PRIMARY KEY, IndividualInfoType TEXT COLLATE NOCASE);
CREATE TABLE IndividualInfo (IndividualInfoID INTEGER PRIMARY KEY, IndividualInfoName TEXT COLLATE NOCASE,
    IndividualInfo TEXT COLLATE NOCASE, IndividualInfoRemark TEXT COLLATE NOCASE,
    IndividualInfoType INTEGER REFERENCES IndividualInfoType (IndividualInfoTypeID));
CREATE INDEX IndividualInfoTypeKey ON IndividualInfo (IndividualInfoType);
CREATE TABLE NoteBookPass (notepass TEXT COLLATE NOCASE, notekey TEXT COLLATE NOCASE);

CREATE TABLE CommonToolsType (CommonToolsTypeID INTEGER PRIMARY KEY, CommonToolsType TEXT COLLATE NOCASE);
CREATE TABLE CommonTools (CommonToolsID INTEGER PRIMARY KEY, CommonToolsName TEXT COLLATE NOCASE,
    CommonToolsFilePath TEXT COLLATE NOCASE, CommonToolsType INTEGER REFERENCES CommonToolsType (CommonToolsTypeID),
    CommonToolsRemark TEXT COLLATE NOCASE);
CREATE INDEX CommonToolsTypeKey ON CommonTools (CommonToolsType);

CREATE TABLE IncomeAndExpensesType (IncomeAndExpensesTypeID INTEGER PRIMARY KEY,
    IncomeAndExpensesType TEXT COLLATE NOCASE, IncomeAndExpensesTypeProperty TEXT COLLATE NOCASE);
CREATE TABLE Financing (FinancingID INTEGER PRIMARY KEY, IncomeAndExpensesDate DATETIME,
    IncomeAndExpensesTypeID INTEGER REFERENCES IncomeAndExpensesType (IncomeAndExpensesTypeID),
    IncomeMoney CURRENCY, ExpensesMoney CURRENCY, Balance CURRENCY, Remark TEXT COLLATE NOCASE);
CREATE INDEX FinancingDate ON Financing (IncomeAndExpensesDate);
CREATE INDEX FinancingTypeKey ON Financing (IncomeAndExpensesTypeID);
