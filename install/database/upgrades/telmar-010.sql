-- A contract lists a product on one line. Lines of one pair stored more than
-- once become one: the latest line keeps its name, list price and unit, the
-- quantities and amounts are added up, the remarks joined in the order they
-- were written; when the summed amount no longer is the deal price times the
-- summed quantity, the deal price becomes amount / quantity, in cents rounded
-- half away from zero (as the line dialog computes it). Lines without a
-- contract or a product are left as they are.
CREATE TEMP TABLE MergedContractProduct AS
SELECT Contract, Product, MAX(rowid) AS Kept, SUM(Quantity) AS Quantity,
       round(SUM(TotalMoney), 4) AS TotalMoney,
       (SELECT group_concat(Remark, char(13, 10)) FROM (
            SELECT trim(Remark) AS Remark FROM ContractProduct AS Line
             WHERE Line.Contract = Lines.Contract AND Line.Product = Lines.Product
               AND trim(Remark) <> ''
             GROUP BY trim(Remark) ORDER BY MIN(Line.rowid))) AS Remark
  FROM ContractProduct AS Lines
 WHERE Contract IS NOT NULL AND Product IS NOT NULL
 GROUP BY Contract, Product HAVING COUNT(*) > 1;

UPDATE ContractProduct
   SET Quantity = Merged.Quantity, TotalMoney = Merged.TotalMoney, Remark = Merged.Remark
  FROM MergedContractProduct AS Merged
 WHERE ContractProduct.rowid = Merged.Kept;

-- Amounts, prices and quantities in ten-thousandths, the new deal price in cents.
UPDATE ContractProduct
   SET Price = (CASE WHEN Amount * Count < 0 THEN -1 ELSE 1 END)
               * ((2 * abs(Amount) * 100 + abs(Count)) / (2 * abs(Count))) / 100.0
  FROM (SELECT Kept, CAST(round(Line.TotalMoney * 10000) AS INTEGER) AS Amount,
               CAST(round(COALESCE(Line.Price, 0) * 10000) AS INTEGER) AS Price,
               CAST(round(Line.Quantity * 10000) AS INTEGER) AS Count
          FROM MergedContractProduct AS Merged
          JOIN ContractProduct AS Line ON Line.rowid = Merged.Kept) AS Merged
 WHERE ContractProduct.rowid = Merged.Kept AND Merged.Count <> 0
   AND abs(Merged.Amount * 10000 - Merged.Price * Merged.Count) > 50 * 10000;

DELETE FROM ContractProduct
 WHERE rowid IN (SELECT Line.rowid FROM ContractProduct AS Line
                   JOIN MergedContractProduct AS Merged
                     ON Line.Contract = Merged.Contract AND Line.Product = Merged.Product
                  WHERE Line.rowid <> Merged.Kept);
DROP TABLE MergedContractProduct;

DROP INDEX ContractProductKey;
CREATE UNIQUE INDEX ContractProductKey ON ContractProduct (Contract, Product);
