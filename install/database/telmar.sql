-- Telmar's main database: schema and the rows the program relies on.
-- Column kinds: INTEGER, TEXT (compared without letter case), BOOLEAN (0/1),
-- DATETIME (text 'yyyy-MM-dd HH:mm:ss'), CURRENCY (rounded to 4 decimals), DOUBLE.
PRAGMA application_id = 1413827661;
PRAGMA user_version = 10;
PRAGMA journal_mode = WAL;
BEGIN;

CREATE TABLE SystemSettings (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Value_1 TEXT COLLATE NOCASE);
CREATE TABLE SystemPassword (ID INTEGER PRIMARY KEY, Password_1 TEXT COLLATE NOCASE);
INSERT INTO SystemPassword VALUES (1, '$argon2id$v=19$m=65536,t=2,p=1$zp6WcOe1JZKlQifudeUiYw$x4S/iYAKfioDGG553zjZMtBIKwa6IXDieO7ERojOP6s');

-- Lookup tables: row 1, the empty name, stands for not given.
CREATE TABLE CustomerType (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO CustomerType (ID, Name) VALUES (1, '');
CREATE TABLE Trade (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO Trade (ID, Name) VALUES (1, '');
CREATE TABLE Area (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO Area (ID, Name) VALUES (1, '');
CREATE TABLE Province (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO Province (ID, Name) VALUES (1, '');
CREATE TABLE Title (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO Title (ID, Name) VALUES (1, '');
CREATE TABLE Department (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO Department (ID, Name) VALUES (1, '');
CREATE TABLE Rank (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO Rank (ID, Name) VALUES (1, '');
CREATE TABLE CustomerRelationDef (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO CustomerRelationDef (ID, Name) VALUES (1, '');
CREATE TABLE CorrManRelationDef (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO CorrManRelationDef (ID, Name) VALUES (1, '');
CREATE TABLE ProjectType (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO ProjectType (ID, Name) VALUES (1, '');
CREATE TABLE ProjectProcess (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO ProjectProcess (ID, Name) VALUES (1, '');
CREATE TABLE Probability (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO Probability (ID, Name) VALUES (1, '');
CREATE TABLE ContractType (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO ContractType (ID, Name) VALUES (1, '');
CREATE TABLE PayMethod (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO PayMethod (ID, Name) VALUES (1, '');
CREATE TABLE AttachmentType (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO AttachmentType (ID, Name) VALUES (1, '');
CREATE TABLE ActionImportance (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO ActionImportance (ID, Name) VALUES (1, '');
INSERT INTO ProjectProcess (ID, Name) VALUES (2, '进行中'), (3, '暂停'), (4, '成功'), (5, '失败');
UPDATE ProjectProcess SET Name = '未开始' WHERE ID = 1;
INSERT INTO Probability (ID, Name) VALUES (2, '20%'), (3, '40%'), (4, '60%'), (5, '80%');

CREATE TABLE City (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE);
INSERT INTO City (ID, Name) VALUES (1, '');
CREATE TABLE ProvinceCity (Parent INTEGER, Child INTEGER);
CREATE INDEX ProvinceCityParent ON ProvinceCity (Parent);

CREATE TABLE ActionMethod (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE,
    CanUseTemplate BOOLEAN NOT NULL DEFAULT 0, CanAutoexecute BOOLEAN NOT NULL DEFAULT 0);
INSERT INTO ActionMethod VALUES
    (1, '电话', '打电话', 0, 0),
    (2, '拜访', '登门拜访', 0, 0),
    (3, '会议', '参加会议', 0, 0),
    (4, '传真', '发送传真', 1, 0),
    (5, '电子邮件', '发送电子邮件', 1, 1),
    (6, '短消息', '发送手机短消息', 1, 1),
    (7, '记事', '记事本条目', 0, 0),
    (8, '提醒', '提醒条目', 0, 0);

-- Activities: single ones, recurrence masters (RedoMode 1-4, FatherID -1) and their
-- occurrences (RedoMode 0, FatherID the master). Link columns hold 100000000 for none.
CREATE TABLE Action_1 (
    ID INTEGER PRIMARY KEY, Subject TEXT COLLATE NOCASE, Content TEXT COLLATE NOCASE,
    Method INTEGER, Importance INTEGER,
    Customer INTEGER DEFAULT 100000000, CorrMan INTEGER DEFAULT 100000000,
    Project INTEGER DEFAULT 100000000, Contract INTEGER DEFAULT 100000000, Template INTEGER DEFAULT -1,
    DoDate DATETIME, DoTime DATETIME, WarningSpace INTEGER DEFAULT 0,
    Autoexecute BOOLEAN NOT NULL DEFAULT 0, Finished BOOLEAN NOT NULL DEFAULT 0, FinishedResult TEXT COLLATE NOCASE,
    RedoMode INTEGER DEFAULT 0, RedoStep INTEGER, RedoCondition TEXT COLLATE NOCASE, RedoBeginDate DATETIME,
    RedoEndMode INTEGER, RedoMaxTime INTEGER, RedoEndDate DATETIME,
    FatherID INTEGER DEFAULT -1, CycFinished INTEGER DEFAULT 0,
    CreatedTime DATETIME, UpdatedTime DATETIME, Autoexecuted BOOLEAN NOT NULL DEFAULT 0);
CREATE INDEX Action_1FatherID ON Action_1 (FatherID);
CREATE INDEX Action_1DoDate ON Action_1 (DoDate);
CREATE TABLE DoingAction (ID INTEGER PRIMARY KEY, Action_1 INTEGER, Type INTEGER, Failed BOOLEAN NOT NULL DEFAULT 0);

CREATE TABLE Customer (
    ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Abbreviation TEXT COLLATE NOCASE,
    Type INTEGER, Trade INTEGER, Area INTEGER, Status TEXT COLLATE NOCASE DEFAULT '有效', Remark TEXT COLLATE NOCASE,
    Telephone TEXT COLLATE NOCASE, Fax TEXT COLLATE NOCASE, WebURL TEXT COLLATE NOCASE, Province INTEGER, City INTEGER, Address TEXT COLLATE NOCASE,
    PostalCode TEXT COLLATE NOCASE, Bank TEXT COLLATE NOCASE, Account TEXT COLLATE NOCASE, Taxation TEXT COLLATE NOCASE,
    CreatedTime DATETIME, UpdatedTime DATETIME);
CREATE INDEX CustomerName ON Customer (Name);

CREATE TABLE CorrMan (
    ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Title INTEGER, Sex INTEGER, Abbreviation TEXT COLLATE NOCASE,
    Customer INTEGER, Birthday DATETIME, Appreciation TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE,
    Main BOOLEAN NOT NULL DEFAULT 0, Personal BOOLEAN NOT NULL DEFAULT 0, Status TEXT COLLATE NOCASE DEFAULT '有效',
    Department INTEGER, Rank INTEGER, Duty TEXT COLLATE NOCASE, Telephone TEXT COLLATE NOCASE, Fax TEXT COLLATE NOCASE, MobileTelephone TEXT COLLATE NOCASE,
    Email TEXT COLLATE NOCASE, Assistant TEXT COLLATE NOCASE, AssistantTelephone TEXT COLLATE NOCASE, HomeTelephone TEXT COLLATE NOCASE, HomeAddress TEXT COLLATE NOCASE,
    CreatedTime DATETIME, UpdatedTime DATETIME);
CREATE INDEX CorrManCustomer ON CorrMan (Customer);

CREATE TABLE CustomerRelation (ID1 INTEGER NOT NULL, ID2 INTEGER NOT NULL, Relation INTEGER, Remark TEXT COLLATE NOCASE,
    UNIQUE (ID1, ID2));
CREATE INDEX CustomerRelationID2 ON CustomerRelation (ID2);
CREATE TABLE CorrManRelation (ID1 INTEGER NOT NULL, ID2 INTEGER NOT NULL, Relation INTEGER, Remark TEXT COLLATE NOCASE,
    UNIQUE (ID1, ID2));
CREATE INDEX CorrManRelationID2 ON CorrManRelation (ID2);

CREATE TABLE Attachment (
    ID INTEGER PRIMARY KEY, Related INTEGER, RelatedID INTEGER, Type INTEGER, Subject TEXT COLLATE NOCASE,
    Size_1 TEXT COLLATE NOCASE, Path TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE, CreatedTime DATETIME, UpdatedTime DATETIME);
CREATE INDEX AttachmentOwner ON Attachment (Related, RelatedID);

CREATE TABLE Project (
    ID INTEGER PRIMARY KEY, Subject TEXT COLLATE NOCASE, Type INTEGER, Process INTEGER, Probability INTEGER,
    Premoney CURRENCY, Status TEXT COLLATE NOCASE DEFAULT '有效', Customer INTEGER, CorrMan INTEGER, Remark TEXT COLLATE NOCASE,
    FinishedResult TEXT COLLATE NOCASE, StartTime DATETIME, CreatedTime DATETIME, UpdatedTime DATETIME);
CREATE INDEX ProjectByCustomer ON Project (Customer);

-- A project's links to influential customers and contacts, rivals and products:
-- one row per project and linked record; deleting either side leaves the link.
CREATE TABLE ProjectCustomer (Project INTEGER NOT NULL, Customer INTEGER NOT NULL, Importance INTEGER, Remark TEXT COLLATE NOCASE);
CREATE UNIQUE INDEX ProjectCustomerKey ON ProjectCustomer (Project, Customer);
CREATE INDEX ProjectCustomerCustomer ON ProjectCustomer (Customer);
CREATE TABLE ProjectCorrMan (Project INTEGER NOT NULL, CorrMan INTEGER NOT NULL, Importance INTEGER, Remark TEXT COLLATE NOCASE);
CREATE UNIQUE INDEX ProjectCorrManKey ON ProjectCorrMan (Project, CorrMan);
CREATE INDEX ProjectCorrManCorrMan ON ProjectCorrMan (CorrMan);
CREATE TABLE ProjectRival (Project INTEGER NOT NULL, Customer INTEGER NOT NULL, Importance INTEGER, Remark TEXT COLLATE NOCASE);
CREATE UNIQUE INDEX ProjectRivalKey ON ProjectRival (Project, Customer);
CREATE INDEX ProjectRivalCustomer ON ProjectRival (Customer);
CREATE TABLE ProjectProduct (Project INTEGER NOT NULL, Product INTEGER NOT NULL, Importance INTEGER);
CREATE UNIQUE INDEX ProjectProductKey ON ProjectProduct (Project, Product);
CREATE INDEX ProjectProductProduct ON ProjectProduct (Product);

CREATE TABLE Contract (
    ID INTEGER PRIMARY KEY, Subject TEXT COLLATE NOCASE, Code TEXT COLLATE NOCASE, TotalMoney CURRENCY, SignDate DATETIME,
    Type INTEGER, PayMethod INTEGER, Customer INTEGER, Project INTEGER, Payed CURRENCY DEFAULT 0,
    Remark TEXT COLLATE NOCASE, CreatedTime DATETIME, UpdatedTime DATETIME);
CREATE INDEX ContractCustomer ON Contract (Customer);

CREATE TABLE ProductType (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE);
CREATE TABLE Product (
    ProductID INTEGER PRIMARY KEY, ProductType INTEGER REFERENCES ProductType (ID),
    ProductName TEXT COLLATE NOCASE, ProductModel TEXT COLLATE NOCASE, ProductCode TEXT COLLATE NOCASE, ProductUnit TEXT COLLATE NOCASE,
    ProductPrice CURRENCY, ProductNumber DOUBLE, ProductRemark TEXT COLLATE NOCASE);

CREATE TABLE ContractProduct (
    Contract INTEGER, Product INTEGER, ProductName TEXT COLLATE NOCASE, OldPrice CURRENCY, Price CURRENCY,
    Quantity DOUBLE, Unit TEXT COLLATE NOCASE, TotalMoney CURRENCY, Remark TEXT COLLATE NOCASE);
CREATE UNIQUE INDEX ContractProductKey ON ContractProduct (Contract, Product);

-- Template folders and templates.
CREATE TABLE ActionTClass (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Type INTEGER,
    CreatedTime DATETIME, UpdatedTime DATETIME);
CREATE TABLE Vastrel (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, ClassID INTEGER, Path TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE,
    CreatedTime DATETIME, UpdatedTime DATETIME);

-- Envelope styles and settings.
CREATE TABLE PrintLetterStyle (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Content TEXT COLLATE NOCASE,
    ReceiverPostalCode TEXT COLLATE NOCASE, ReceiverAddress TEXT COLLATE NOCASE, ReceiverCompany TEXT COLLATE NOCASE, ReceiverDepartment TEXT COLLATE NOCASE,
    ReceiverNameTitle TEXT COLLATE NOCASE, SenderPostalCode TEXT COLLATE NOCASE, SenderAddress TEXT COLLATE NOCASE, SenderCompany TEXT COLLATE NOCASE,
    SenderDepartment TEXT COLLATE NOCASE, SenderNameTitle TEXT COLLATE NOCASE, WholeWidth INTEGER, WholeHeight INTEGER,
    CreatedTime DATETIME, UpdatedTime DATETIME);
INSERT INTO PrintLetterStyle VALUES (1, '标准信封', '1111111111', '0020001501600040', '0040005004000076',
    '0040007804000098', '0040010004000118', '0100012203000158', '0300020204200216', '0180015804200172',
    '0180017204200186', '0180018603200200', '0320018604200200', 440, 220,
    '2004-01-01 00:00:00', '2004-01-01 00:00:00');

-- Single-row settings tables.
CREATE TABLE EmailAddress (ID INTEGER PRIMARY KEY, SMTPServerName TEXT COLLATE NOCASE, SMTPServerUser TEXT COLLATE NOCASE,
    SMTPServerPassword TEXT COLLATE NOCASE, UserName TEXT COLLATE NOCASE, Port INTEGER, UserEmail TEXT COLLATE NOCASE);
INSERT INTO EmailAddress VALUES (1, '', '', '', '', 25, '');
CREATE TABLE ShortMessageSettings (ID INTEGER PRIMARY KEY, ISP INTEGER, Login TEXT COLLATE NOCASE,
    Password_1 TEXT COLLATE NOCASE, Name TEXT COLLATE NOCASE, "Default" INTEGER);
INSERT INTO ShortMessageSettings VALUES (1, 0, '', '', '', 1);
CREATE TABLE FaxSettings (ID INTEGER PRIMARY KEY, StationID TEXT COLLATE NOCASE, Name TEXT COLLATE NOCASE, DialPrefix TEXT COLLATE NOCASE,
    DialAttempts INTEGER, RetryWait INTEGER, ModemInit TEXT COLLATE NOCASE, FaxClass INTEGER, FaxVelocity INTEGER);
INSERT INTO FaxSettings VALUES (1, '', '', '', 3, 60, 'ATZ', 0, 2);
CREATE TABLE PrintLetterSettings (ID INTEGER PRIMARY KEY, Style INTEGER, Content TEXT COLLATE NOCASE,
    Destination INTEGER, XCountPerPage INTEGER, YCountPerPage INTEGER, LetterLanguage INTEGER,
    PageStyle INTEGER, PageWidth DOUBLE, PageHeight DOUBLE,
    SenderPostalCode TEXT COLLATE NOCASE, SenderAddress TEXT COLLATE NOCASE, SenderCompany TEXT COLLATE NOCASE,
    SenderDepartment TEXT COLLATE NOCASE, SenderNameTitle TEXT COLLATE NOCASE,
    ESenderPostalCode TEXT COLLATE NOCASE, ESenderAddress TEXT COLLATE NOCASE, ESenderCompany TEXT COLLATE NOCASE,
    ESenderDepartment TEXT COLLATE NOCASE, ESenderNameTitle TEXT COLLATE NOCASE);
INSERT INTO PrintLetterSettings VALUES (1, 1, '1111111111', 0, 1, 1, 0, 5, 22, 11,
    '', '', '', '', '', '', '', '', '', '');

-- Favourite web addresses and their categories.
CREATE TABLE WebURLType (WebURLTypeID INTEGER PRIMARY KEY, WebURLType TEXT COLLATE NOCASE);
CREATE TABLE WebURL (WebURLID INTEGER PRIMARY KEY, WebURLName TEXT COLLATE NOCASE, WebURLAddress TEXT COLLATE NOCASE,
    WebURLRemark TEXT COLLATE NOCASE, WebURLType INTEGER REFERENCES WebURLType (WebURLTypeID));
CREATE INDEX WebURLTypeKey ON WebURL (WebURLType);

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

-- The largest ID each table has ever given out.
CREATE TABLE IdHighWater (TableName TEXT PRIMARY KEY COLLATE NOCASE, LastID INTEGER NOT NULL);

COMMIT;
