-- Envelope printing: the single settings row and the first envelope style, which
-- cannot be deleted. The style lays out a 22 × 11 cm envelope at 2 pixels per mm.
CREATE TABLE PrintLetterSettings (ID INTEGER PRIMARY KEY, Style INTEGER, Content TEXT COLLATE NOCASE,
    Destination INTEGER, XCountPerPage INTEGER, YCountPerPage INTEGER, LetterLanguage INTEGER,
    PageStyle INTEGER, PageWidth DOUBLE, PageHeight DOUBLE,
    SenderPostalCode TEXT COLLATE NOCASE, SenderAddress TEXT COLLATE NOCASE, SenderCompany TEXT COLLATE NOCASE,
    SenderDepartment TEXT COLLATE NOCASE, SenderNameTitle TEXT COLLATE NOCASE,
    ESenderPostalCode TEXT COLLATE NOCASE, ESenderAddress TEXT COLLATE NOCASE, ESenderCompany TEXT COLLATE NOCASE,
    ESenderDepartment TEXT COLLATE NOCASE, ESenderNameTitle TEXT COLLATE NOCASE);
INSERT INTO PrintLetterSettings VALUES (1, 1, '1111111111', 0, 1, 1, 0, 5, 22, 11,
    '', '', '', '', '', '', '', '', '', '');
INSERT INTO PrintLetterStyle (ID, Name, Content, ReceiverPostalCode, ReceiverAddress, ReceiverCompany,
    ReceiverDepartment, ReceiverNameTitle, SenderPostalCode, SenderAddress, SenderCompany, SenderDepartment,
    SenderNameTitle, WholeWidth, WholeHeight, CreatedTime, UpdatedTime)
SELECT 1, '标准信封', '1111111111', '0020001501600040', '0040005004000076', '0040007804000098',
    '0040010004000118', '0100012203000158', '0300020204200216', '0180015804200172', '0180017204200186',
    '0180018603200200', '0320018604200200', 440, 220, '2004-01-01 00:00:00', '2004-01-01 00:00:00'
WHERE NOT EXISTS (SELECT 1 FROM PrintLetterStyle WHERE ID = 1);
