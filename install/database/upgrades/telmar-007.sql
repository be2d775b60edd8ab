-- A project's links to influential customers and contacts, rivals and products.
-- A linked record occurs once per project and table; deleting a project or a
-- linked record leaves its links in place, so no key refers to either side.
-- The index of project customers gives its name to the new table.
DROP INDEX ProjectCustomer;
CREATE INDEX ProjectByCustomer ON Project (Customer);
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
