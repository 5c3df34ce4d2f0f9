-- Velmora database, SQLite. Kept column for column in step with the
-- other engine's file. Identifiers are unquoted on purpose: PostgreSQL folds
-- them to lower case, so statements may spell them in any case on both.

-- Raw materials
CREATE TABLE t_goods (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_code TEXT,
    F_name TEXT,
    F_PYcode TEXT,
    F_type TEXT,
    F_spec TEXT,
    F_address TEXT,
    F_Hdepot REAL DEFAULT 0,
    F_Ddepot REAL DEFAULT 0,
    F_price1 REAL DEFAULT 0,
    F_price2 REAL DEFAULT 0,
    F_amount REAL DEFAULT 0,
    F_unit TEXT,
    F_price REAL DEFAULT 0,
    F_totalprice REAL DEFAULT 0,
    F_Memo1 TEXT,
    F_Flag BOOLEAN DEFAULT FALSE,
    F_curPrice REAL DEFAULT 0
);

-- Finished products
CREATE TABLE Product (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_PYcode TEXT,
    F_code TEXT,
    F_name TEXT,
    F_type TEXT,
    F_spec TEXT,
    F_unit TEXT,
    F_price1 REAL DEFAULT 0,
    F_price2 REAL DEFAULT 0,
    F_deptUp REAL DEFAULT 0,
    F_deptDown REAL DEFAULT 0,
    F_Memo1 TEXT,
    F_amount REAL DEFAULT 0,
    F_price REAL DEFAULT 0,
    F_totalprice REAL DEFAULT 0,
    F_other1 TEXT,
    F_other2 TEXT,
    F_other3 REAL DEFAULT 0,
    F_other4 REAL DEFAULT 0,
    F_flag BOOLEAN DEFAULT FALSE,
    F_curAount REAL DEFAULT 0,
    F_curPrice REAL DEFAULT 0,
    F_curHZprice REAL DEFAULT 0
);

-- Bill-of-materials lines
CREATE TABLE ProductDetail (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_mainCode TEXT,
    F_goodCode TEXT,
    F_goodName TEXT,
    F_Type TEXT,
    F_Spec TEXT,
    F_Unit TEXT,
    F_Price REAL DEFAULT 0,
    F_amount REAL DEFAULT 0,
    F_totalprice REAL DEFAULT 0,
    F_Depot TEXT,
    F_Memo1 TEXT,
    F_Flag BOOLEAN DEFAULT FALSE,
    F_address TEXT
);

-- Clients (F_operFlag 1) and suppliers (F_operFlag 0)
CREATE TABLE t_client (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_Code TEXT,
    F_Name TEXT,
    F_Type TEXT,
    F_LinkMan TEXT,
    F_Phone TEXT,
    F_Address TEXT,
    F_Postcode TEXT,
    F_fax TEXT,
    F_handPhone TEXT,
    F_Mem TEXT,
    F_useFlag BOOLEAN DEFAULT FALSE,
    F_bank TEXT,
    F_account TEXT,
    F_ratecode TEXT,
    F_homepage TEXT,
    F_Email TEXT,
    F_Enrol TEXT,
    F_empName TEXT,
    F_operFlag INTEGER
);

-- Code lists by kind
CREATE TABLE t_code (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_type TEXT,
    F_name TEXT
);

-- Category trees
CREATE TABLE t_treecode (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_code TEXT,
    F_name TEXT,
    F_likecode TEXT,
    F_flag TEXT
);

-- Bill headers
CREATE TABLE depotM (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_Code TEXT,
    F_Flag INTEGER,
    F_OperFlag INTEGER,
    F_MakeDate DATE,
    F_date DATE,
    F_EmpName TEXT,
    F_client TEXT,
    F_depot TEXT,
    F_CLtype TEXT,
    F_OLDcode TEXT,
    F_SCcode TEXT,
    F_Mem TEXT,
    F_amount REAL DEFAULT 0,
    F_TotalPrice NUMERIC DEFAULT 0,
    F_Maker TEXT,
    F_Auditer TEXT,
    F_CheckFlag BOOLEAN DEFAULT FALSE
);

-- Bill lines
CREATE TABLE depotD (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_Code TEXT,
    F_GoodCode TEXT,
    F_GoodName TEXT,
    F_Type TEXT,
    F_Spec TEXT,
    F_Unit TEXT,
    F_Address TEXT,
    F_Amount REAL DEFAULT 0,
    F_Price NUMERIC DEFAULT 0,
    F_TotalPrice REAL DEFAULT 0,
    F_CBprice REAL DEFAULT 0,
    F_Mem TEXT,
    F_flag INTEGER DEFAULT 0
);

-- Production plan headers
CREATE TABLE jhDepotM (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_code TEXT,
    F_makeDate DATE,
    F_date DATE,
    F_empName TEXT,
    F_oldcode TEXT,
    F_depot TEXT,
    F_client TEXT,
    F_Memo1 TEXT,
    F_maker TEXT,
    F_Auditer TEXT,
    F_checkFlag BOOLEAN DEFAULT FALSE,
    F_Flag INTEGER DEFAULT 1,
    F_ZXflag TEXT
);

-- Production plan lines
CREATE TABLE jhDepotD (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_Code TEXT,
    F_GoodCode TEXT,
    F_GoodName TEXT,
    F_Type TEXT,
    F_Spec TEXT,
    F_Unit TEXT,
    F_Amount REAL DEFAULT 0,
    F_Price REAL DEFAULT 0,
    F_TotalPrice REAL DEFAULT 0,
    F_Memo1 TEXT
);

-- Production launches
CREATE TABLE ProductTC (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_JHcode TEXT,
    F_code TEXT,
    F_name TEXT,
    F_type TEXT,
    F_spec TEXT,
    F_unit TEXT,
    F_Memo1 TEXT,
    F_TCamount REAL DEFAULT 0,
    F_WGamount REAL DEFAULT 0,
    F_TCdate DATE,
    F_TCflag INTEGER DEFAULT 0
);

-- Operators
CREATE TABLE OperList (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_Code TEXT,
    F_Name TEXT,
    F_PassWord TEXT,
    F_PartCode TEXT,
    F_Mem TEXT,
    F_Flag BOOLEAN DEFAULT FALSE,
    F_new BOOLEAN DEFAULT FALSE,
    F_edit BOOLEAN DEFAULT FALSE,
    F_del BOOLEAN DEFAULT FALSE,
    F_check BOOLEAN DEFAULT FALSE,
    F_set BOOLEAN DEFAULT FALSE
);

-- Roles
CREATE TABLE PartList (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_Code TEXT,
    F_Name TEXT,
    F_Mem TEXT,
    F_Flag BOOLEAN DEFAULT FALSE
);

-- Permissions held by roles
CREATE TABLE PartLimit (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_PartCode TEXT,
    F_LmtCode TEXT
);

-- Permission catalogue
CREATE TABLE Limits (
    F_Code TEXT NOT NULL PRIMARY KEY,
    F_Name TEXT,
    F_Flag BOOLEAN DEFAULT FALSE
);

-- Company information, one row
CREATE TABLE SysInfo (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_Code TEXT,
    F_Name TEXT,
    F_Manager TEXT,
    F_Phone TEXT,
    F_HandPhone TEXT,
    F_Homepage TEXT,
    F_Email TEXT,
    F_Enroler TEXT,
    F_Mem TEXT,
    F_BakPath TEXT
);

-- Grid layouts, one row per column of a layout
CREATE TABLE cfg_grid (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_name TEXT,
    F_FieldName TEXT,
    F_Caption TEXT,
    F_Width INTEGER DEFAULT 0,
    F_Visible BOOLEAN DEFAULT TRUE,
    F_ReadOnly BOOLEAN DEFAULT FALSE,
    F_DisplayFormat TEXT,
    F_FooterValue TEXT,
    F_FooterType INTEGER DEFAULT 0,
    F_Alignment INTEGER DEFAULT 0,
    F_Order INTEGER DEFAULT 0
);

-- Spreadsheet import mapping
CREATE TABLE cfg_import (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_tablename TEXT,
    S_Field TEXT,
    F_FieldName TEXT,
    F_Field TEXT,
    F_iFlag INTEGER DEFAULT 0
);

-- Scratch: codes a picker hides
CREATE TABLE tempCode (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_code TEXT DEFAULT '',
    F_Session TEXT DEFAULT ''
);

-- Scratch: plan lines not yet launched (launch source picker)
CREATE TABLE tempJHproduct (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_JHcode TEXT DEFAULT '',
    F_code TEXT DEFAULT '',
    F_name TEXT DEFAULT '',
    F_type TEXT DEFAULT '',
    F_spec TEXT DEFAULT '',
    F_unit TEXT DEFAULT '',
    F_JHamount REAL DEFAULT 0,
    F_TCamount REAL DEFAULT 0,
    F_amount REAL DEFAULT 0,
    F_flag INTEGER DEFAULT 0,
    F_Session TEXT DEFAULT ''
);

-- Scratch: material requirements, current raw-material stock
CREATE TABLE tempXQgood (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_code TEXT DEFAULT '',
    F_name TEXT DEFAULT '',
    F_type TEXT DEFAULT '',
    F_spec TEXT DEFAULT '',
    F_unit TEXT DEFAULT '',
    F_address TEXT DEFAULT '',
    F_XQamount REAL DEFAULT 0,
    F_KCamount REAL DEFAULT 0,
    F_LYamount REAL DEFAULT 0,
    F_amount REAL DEFAULT 0,
    F_price REAL DEFAULT 0,
    F_totalPrice REAL DEFAULT 0,
    F_flag INTEGER DEFAULT 0,
    F_Session TEXT DEFAULT ''
);

-- Scratch: production progress, current product stock
CREATE TABLE tempJDgood (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_SCcode TEXT DEFAULT '',
    F_code TEXT DEFAULT '',
    F_name TEXT DEFAULT '',
    F_type TEXT DEFAULT '',
    F_spec TEXT DEFAULT '',
    F_unit TEXT DEFAULT '',
    F_TCamount REAL DEFAULT 0,
    F_RKamount REAL DEFAULT 0,
    F_THamount REAL DEFAULT 0,
    F_amount REAL DEFAULT 0,
    F_WGrate REAL DEFAULT 0,
    F_price REAL DEFAULT 0,
    F_totalPrice REAL DEFAULT 0,
    F_flag INTEGER DEFAULT 0,
    F_Session TEXT DEFAULT ''
);

-- Scratch: in/out summaries
CREATE TABLE tempHZgood (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_SCcode TEXT DEFAULT '',
    F_OLDcode TEXT DEFAULT '',
    F_EmpName TEXT DEFAULT '',
    F_code TEXT DEFAULT '',
    F_name TEXT DEFAULT '',
    F_type TEXT DEFAULT '',
    F_spec TEXT DEFAULT '',
    F_unit TEXT DEFAULT '',
    F_beginAmount REAL DEFAULT 0,
    F_beginPrice REAL DEFAULT 0,
    F_enterAmount REAL DEFAULT 0,
    F_enterPrice REAL DEFAULT 0,
    F_outAmount REAL DEFAULT 0,
    F_outPrice REAL DEFAULT 0,
    F_endAmount REAL DEFAULT 0,
    F_endPrice REAL DEFAULT 0,
    F_amount REAL DEFAULT 0,
    F_WGrate REAL DEFAULT 0,
    F_flag INTEGER DEFAULT 0,
    F_price REAL DEFAULT 0,
    F_totalPrice REAL DEFAULT 0,
    F_address TEXT DEFAULT '',
    F_Session TEXT DEFAULT ''
);

-- Scratch: stock ledger rows
CREATE TABLE tempDepot (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_goodCode TEXT DEFAULT '',
    F_code TEXT DEFAULT '',
    F_makeDate DATE,
    F_type INTEGER DEFAULT 0,
    F_amount REAL DEFAULT 0,
    F_price NUMERIC DEFAULT 0,
    F_totalPrice NUMERIC DEFAULT 0,
    F_flag INTEGER DEFAULT 0,
    F_date DATE,
    F_Session TEXT DEFAULT ''
);

-- Scratch: daily/10-day/monthly analyses
CREATE TABLE tempNLfx (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_MakeDate TEXT DEFAULT '',
    F_TempDate DATE,
    F_GoodCode TEXT DEFAULT '',
    F_Amount REAL DEFAULT 0,
    F_totalPrice REAL DEFAULT 0,
    F_Flag INTEGER DEFAULT 0,
    F_Session TEXT DEFAULT ''
);

-- Lookups by code, kind and date, and the codes two workstations must not
-- both take. Empty codes stay free: imports and half-filled rows carry them.
CREATE UNIQUE INDEX ux_t_goods_code ON t_goods (F_code) WHERE F_code <> '';
CREATE UNIQUE INDEX ux_product_code ON Product (F_code) WHERE F_code <> '';
CREATE INDEX ix_productdetail_main ON ProductDetail (F_mainCode, F_goodCode);
CREATE INDEX ix_productdetail_good ON ProductDetail (F_goodCode);
CREATE UNIQUE INDEX ux_t_client_code ON t_client (F_operFlag, F_Code) WHERE F_Code <> '';
CREATE INDEX ix_t_client_name ON t_client (F_Name);
CREATE INDEX ix_t_code_type ON t_code (F_type, F_name);
CREATE INDEX ix_t_treecode_code ON t_treecode (F_flag, F_code);
CREATE INDEX ix_t_treecode_likecode ON t_treecode (F_likecode);
CREATE UNIQUE INDEX ux_depotm_code ON depotM (F_Code) WHERE F_Code <> '';
CREATE INDEX ix_depotm_code_kind ON depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date);
CREATE INDEX ix_depotm_flag_date ON depotM (F_Flag, F_date);
CREATE INDEX ix_depotm_flag_makedate ON depotM (F_Flag, F_MakeDate);
CREATE INDEX ix_depotm_makedate ON depotM (F_MakeDate);
CREATE INDEX ix_depotm_oldcode ON depotM (F_OLDcode);
CREATE INDEX ix_depotm_sccode ON depotM (F_SCcode);
CREATE INDEX ix_depotd_code ON depotD (F_Code, F_flag);
CREATE INDEX ix_depotd_goodcode ON depotD (F_GoodCode, F_ID);
CREATE INDEX ix_depotd_good_stock ON depotD (F_GoodCode, F_Code, F_Amount, F_flag, F_TotalPrice, F_price);
CREATE UNIQUE INDEX ux_jhdepotm_code ON jhDepotM (F_code) WHERE F_code <> '';
CREATE INDEX ix_jhdepotm_makedate ON jhDepotM (F_makeDate);
CREATE INDEX ix_jhdepotd_code ON jhDepotD (F_Code);
CREATE INDEX ix_jhdepotd_goodcode ON jhDepotD (F_GoodCode);
CREATE INDEX ix_producttc_jhcode ON ProductTC (F_JHcode, F_code);
CREATE INDEX ix_producttc_code ON ProductTC (F_code);
CREATE INDEX ix_producttc_flag_code ON ProductTC (F_TCflag, F_code);
CREATE INDEX ix_producttc_tcdate ON ProductTC (F_TCdate);
CREATE UNIQUE INDEX ux_operlist_code ON OperList (F_Code);
CREATE UNIQUE INDEX ux_partlist_code ON PartList (F_Code);
CREATE INDEX ix_partlimit_part ON PartLimit (F_PartCode, F_LmtCode);
CREATE UNIQUE INDEX ux_limits_name ON Limits (F_Name);
CREATE INDEX ix_cfg_grid_name ON cfg_grid (lower(F_name), F_FieldName);
CREATE INDEX ix_cfg_import_table ON cfg_import (F_tablename, F_iFlag);
CREATE INDEX ix_tempcode_session ON tempCode (F_Session, F_code);
CREATE INDEX ix_tempjhproduct_session ON tempJHproduct (F_Session, F_flag);
CREATE INDEX ix_tempxqgood_session ON tempXQgood (F_Session, F_code);
CREATE INDEX ix_tempjdgood_session ON tempJDgood (F_Session, F_code, F_SCcode);
CREATE INDEX ix_temphzgood_session ON tempHZgood (F_Session, F_code);
CREATE INDEX ix_tempdepot_session ON tempDepot (F_Session, F_goodCode);
CREATE INDEX ix_tempnlfx_session ON tempNLfx (F_Session, F_TempDate);

-- Stock counts: one header per count sheet (F_State 0 counting, 1 booked)
-- and one line per item with its book quantity as of the counting day and
-- the counted quantity (NULL until counted).
CREATE TABLE pdDepotM (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_Code TEXT,
    F_Class INTEGER DEFAULT 1,
    F_CountDate DATE,
    F_Category TEXT DEFAULT '',
    F_State INTEGER DEFAULT 0,
    F_date DATE,
    F_Maker TEXT,
    F_InCode TEXT DEFAULT '',
    F_OutCode TEXT DEFAULT '',
    F_Mem TEXT
);

CREATE TABLE pdDepotD (
    F_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    F_Code TEXT,
    F_GoodCode TEXT,
    F_GoodName TEXT,
    F_Type TEXT,
    F_Spec TEXT,
    F_Unit TEXT,
    F_Address TEXT,
    F_BookAmount REAL DEFAULT 0,
    F_Price NUMERIC DEFAULT 0,
    F_CountAmount REAL,
    F_Mem TEXT
);

CREATE UNIQUE INDEX ux_pddepotm_code ON pdDepotM (F_Code) WHERE F_Code <> '';
CREATE INDEX ix_pddepotm_state ON pdDepotM (F_Class, F_State);
CREATE UNIQUE INDEX ux_pddepotd_good ON pdDepotD (F_Code, F_GoodCode);

-- Stock kept as it moves: one journal row per bill header and item (as the
-- ledgers list them), the balance of every item and per-month sums for the
-- ledgers' openings. Bills stay the truth: the triggers below keep these
-- right on every change of depotM/depotD, and stockMoveFromBills is the one
-- definition of a journal row that the triggers, the check and the rebuild
-- all read.
CREATE TABLE stockMove (
    F_BillID INTEGER NOT NULL,
    F_BillCode TEXT,
    F_Class INTEGER NOT NULL,
    F_GoodCode TEXT NOT NULL,
    F_Day DATE,
    F_Written DATE,
    F_Kind INTEGER,
    F_Amount REAL,
    F_TotalPrice REAL,
    F_Lines INTEGER NOT NULL,
    F_Price REAL
);

CREATE TABLE stockBalance (
    F_Class INTEGER NOT NULL,
    F_GoodCode TEXT NOT NULL,
    F_Amount REAL NOT NULL DEFAULT 0,
    F_TotalPrice REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (F_Class, F_GoodCode)
) WITHOUT ROWID;

CREATE TABLE stockMonth (
    F_Class INTEGER NOT NULL,
    F_GoodCode TEXT NOT NULL,
    F_Month DATE NOT NULL,
    F_Amount REAL NOT NULL DEFAULT 0,
    F_TotalPrice REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (F_Class, F_GoodCode, F_Month)
) WITHOUT ROWID;

-- A row with F_Paused <> 0 pauses the upkeep of inserted bill rows inside a
-- bulk load's transaction, which books the loaded bills before it commits.
CREATE TABLE stockUpkeep (
    F_ID INTEGER PRIMARY KEY,
    F_Paused INTEGER NOT NULL DEFAULT 0
);

CREATE UNIQUE INDEX ux_stockmove_bill ON stockMove (F_BillID, F_Class, F_GoodCode);
CREATE INDEX ix_stockmove_ledger ON stockMove (F_Class, F_GoodCode, F_Day, F_BillCode, F_Kind, F_Amount, F_TotalPrice, F_Written, F_Lines, F_Price, F_BillID);
CREATE INDEX ix_stockmove_code ON stockMove (F_BillCode, F_Class, F_GoodCode);
CREATE INDEX ix_depotd_code_good ON depotD (F_Code, coalesce(F_GoodCode, ''));

-- Raw-material kinds (1, -1, 2, -2) move their lines but a requisition's
-- product line (F_flag 1); product kinds (3, -3, 5, -5) move all lines.
CREATE VIEW stockMoveFromBills AS
SELECT m.F_ID AS F_BillID, m.F_Code AS F_BillCode,
    CASE WHEN m.F_Flag IN (1, -1, 2, -2) THEN 1 ELSE 2 END AS F_Class,
    coalesce(d.F_GoodCode, '') AS F_GoodCode,
    date(m.F_MakeDate) AS F_Day, date(m.F_date) AS F_Written, m.F_Flag AS F_Kind,
    m.F_OperFlag * sum(d.F_Amount) AS F_Amount, m.F_OperFlag * sum(d.F_TotalPrice) AS F_TotalPrice,
    count(*) AS F_Lines, CASE WHEN count(*) = 1 THEN max(d.F_Price) END AS F_Price
FROM depotM m JOIN depotD d ON d.F_Code = m.F_Code
WHERE m.F_Flag IN (1, -1, 2, -2, 3, -3, 5, -5) AND (m.F_Flag IN (3, -3, 5, -5) OR coalesce(d.F_flag, 0) <> 1)
GROUP BY m.F_ID, coalesce(d.F_GoodCode, '');

-- Called as a procedure: inserting (bill id, item) recomputes that bill's
-- journal rows of the item (every item when F_GoodCode is NULL) and moves
-- balances and months by the difference.
CREATE VIEW stockRefresh AS SELECT 0 AS F_BillID, '' AS F_GoodCode WHERE 0;

CREATE TRIGGER tr_stockrefresh INSTEAD OF INSERT ON stockRefresh
BEGIN
    INSERT INTO stockBalance (F_Class, F_GoodCode, F_Amount, F_TotalPrice)
    SELECT F_Class, F_GoodCode, -coalesce(F_Amount, 0), -coalesce(F_TotalPrice, 0) FROM stockMove
    WHERE F_BillID = NEW.F_BillID AND (NEW.F_GoodCode IS NULL OR F_GoodCode = NEW.F_GoodCode)
    ON CONFLICT (F_Class, F_GoodCode) DO UPDATE SET F_Amount = F_Amount + excluded.F_Amount, F_TotalPrice = F_TotalPrice + excluded.F_TotalPrice;
    INSERT INTO stockMonth (F_Class, F_GoodCode, F_Month, F_Amount, F_TotalPrice)
    SELECT F_Class, F_GoodCode, coalesce(date(F_Day, 'start of month'), '1900-01-01'), -coalesce(F_Amount, 0), -coalesce(F_TotalPrice, 0) FROM stockMove
    WHERE F_BillID = NEW.F_BillID AND (NEW.F_GoodCode IS NULL OR F_GoodCode = NEW.F_GoodCode)
    ON CONFLICT (F_Class, F_GoodCode, F_Month) DO UPDATE SET F_Amount = F_Amount + excluded.F_Amount, F_TotalPrice = F_TotalPrice + excluded.F_TotalPrice;
    DELETE FROM stockMove WHERE F_BillID = NEW.F_BillID AND (NEW.F_GoodCode IS NULL OR F_GoodCode = NEW.F_GoodCode);
    INSERT INTO stockMove (F_BillID, F_BillCode, F_Class, F_GoodCode, F_Day, F_Written, F_Kind, F_Amount, F_TotalPrice, F_Lines, F_Price)
    SELECT F_BillID, F_BillCode, F_Class, F_GoodCode, F_Day, F_Written, F_Kind, F_Amount, F_TotalPrice, F_Lines, F_Price FROM stockMoveFromBills
    WHERE F_BillID = NEW.F_BillID AND NEW.F_GoodCode IS NULL
    UNION ALL
    SELECT F_BillID, F_BillCode, F_Class, F_GoodCode, F_Day, F_Written, F_Kind, F_Amount, F_TotalPrice, F_Lines, F_Price FROM stockMoveFromBills
    WHERE F_BillID = NEW.F_BillID AND F_GoodCode = NEW.F_GoodCode;
    INSERT INTO stockBalance (F_Class, F_GoodCode, F_Amount, F_TotalPrice)
    SELECT F_Class, F_GoodCode, coalesce(F_Amount, 0), coalesce(F_TotalPrice, 0) FROM stockMove
    WHERE F_BillID = NEW.F_BillID AND (NEW.F_GoodCode IS NULL OR F_GoodCode = NEW.F_GoodCode)
    ON CONFLICT (F_Class, F_GoodCode) DO UPDATE SET F_Amount = F_Amount + excluded.F_Amount, F_TotalPrice = F_TotalPrice + excluded.F_TotalPrice;
    INSERT INTO stockMonth (F_Class, F_GoodCode, F_Month, F_Amount, F_TotalPrice)
    SELECT F_Class, F_GoodCode, coalesce(date(F_Day, 'start of month'), '1900-01-01'), coalesce(F_Amount, 0), coalesce(F_TotalPrice, 0) FROM stockMove
    WHERE F_BillID = NEW.F_BillID AND (NEW.F_GoodCode IS NULL OR F_GoodCode = NEW.F_GoodCode)
    ON CONFLICT (F_Class, F_GoodCode, F_Month) DO UPDATE SET F_Amount = F_Amount + excluded.F_Amount, F_TotalPrice = F_TotalPrice + excluded.F_TotalPrice;
END;

CREATE TRIGGER tr_depotm_stock_insert AFTER INSERT ON depotM
WHEN NEW.F_Flag IN (1, -1, 2, -2, 3, -3, 5, -5) AND NOT EXISTS (SELECT 1 FROM stockUpkeep WHERE F_Paused <> 0)
BEGIN
    INSERT INTO stockRefresh (F_BillID, F_GoodCode) VALUES (NEW.F_ID, NULL);
END;

CREATE TRIGGER tr_depotm_stock_update AFTER UPDATE OF F_ID, F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date ON depotM
WHEN (OLD.F_Flag IN (1, -1, 2, -2, 3, -3, 5, -5) OR NEW.F_Flag IN (1, -1, 2, -2, 3, -3, 5, -5))
    AND (OLD.F_ID IS NOT NEW.F_ID OR OLD.F_Code IS NOT NEW.F_Code OR OLD.F_Flag IS NOT NEW.F_Flag OR OLD.F_OperFlag IS NOT NEW.F_OperFlag
        OR OLD.F_MakeDate IS NOT NEW.F_MakeDate OR OLD.F_date IS NOT NEW.F_date)
BEGIN
    INSERT INTO stockRefresh (F_BillID, F_GoodCode) VALUES (OLD.F_ID, NULL);
    INSERT INTO stockRefresh (F_BillID, F_GoodCode) SELECT NEW.F_ID, NULL WHERE NEW.F_ID IS NOT OLD.F_ID;
END;

CREATE TRIGGER tr_depotm_stock_delete AFTER DELETE ON depotM
WHEN OLD.F_Flag IN (1, -1, 2, -2, 3, -3, 5, -5)
BEGIN
    INSERT INTO stockRefresh (F_BillID, F_GoodCode) VALUES (OLD.F_ID, NULL);
END;

CREATE TRIGGER tr_depotd_stock_insert AFTER INSERT ON depotD
WHEN NOT EXISTS (SELECT 1 FROM stockUpkeep WHERE F_Paused <> 0)
BEGIN
    INSERT INTO stockRefresh (F_BillID, F_GoodCode)
    SELECT F_ID, coalesce(NEW.F_GoodCode, '') FROM depotM WHERE F_Code = NEW.F_Code AND F_Flag IN (1, -1, 2, -2, 3, -3, 5, -5);
END;

CREATE TRIGGER tr_depotd_stock_update AFTER UPDATE OF F_Code, F_GoodCode, F_Amount, F_TotalPrice, F_Price, F_flag ON depotD
WHEN OLD.F_Code IS NOT NEW.F_Code OR OLD.F_GoodCode IS NOT NEW.F_GoodCode OR OLD.F_Amount IS NOT NEW.F_Amount
    OR OLD.F_TotalPrice IS NOT NEW.F_TotalPrice OR OLD.F_Price IS NOT NEW.F_Price OR OLD.F_flag IS NOT NEW.F_flag
BEGIN
    INSERT INTO stockRefresh (F_BillID, F_GoodCode)
    SELECT F_ID, coalesce(OLD.F_GoodCode, '') FROM depotM WHERE F_Code = OLD.F_Code AND F_Flag IN (1, -1, 2, -2, 3, -3, 5, -5);
    INSERT INTO stockRefresh (F_BillID, F_GoodCode)
    SELECT F_ID, coalesce(NEW.F_GoodCode, '') FROM depotM WHERE F_Code = NEW.F_Code AND F_Flag IN (1, -1, 2, -2, 3, -3, 5, -5)
        AND (OLD.F_Code IS NOT NEW.F_Code OR coalesce(OLD.F_GoodCode, '') <> coalesce(NEW.F_GoodCode, ''));
END;

CREATE TRIGGER tr_depotd_stock_delete AFTER DELETE ON depotD
BEGIN
    INSERT INTO stockRefresh (F_BillID, F_GoodCode)
    SELECT F_ID, coalesce(OLD.F_GoodCode, '') FROM depotM WHERE F_Code = OLD.F_Code AND F_Flag IN (1, -1, 2, -2, 3, -3, 5, -5);
END;
