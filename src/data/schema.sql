-- The shop's database: catalogue, selling, members and stock.
-- Booleans are INTEGER 0/1 and read 0 when a writer leaves them unset;
-- date-times are ISO text "YYYY-MM-DD HH:MM:SS", dates "YYYY-MM-DD".
-- Nothing cascades: the program keeps the links between tables itself.

CREATE TABLE goods_info (
  g_id     INTEGER PRIMARY KEY AUTOINCREMENT,
  g_name   TEXT,
  g_key    TEXT,
  c_id     INTEGER,            -- NULL on a name-only row, so it joins no brand
  g_type   TEXT,
  g_color  TEXT,
  g_style  TEXT,
  s_price  REAL,
  barcode  TEXT
);
CREATE INDEX goods_info_name    ON goods_info(g_name, g_key);
CREATE INDEX goods_info_barcode ON goods_info(barcode);
CREATE INDEX goods_info_brand   ON goods_info(c_id);

CREATE TABLE class_info (
  c_id    INTEGER PRIMARY KEY AUTOINCREMENT,
  c_name  TEXT
);

CREATE TABLE color_info (
  c_id    INTEGER PRIMARY KEY AUTOINCREMENT,
  c_name  TEXT
);

CREATE TABLE style_info (
  si_id    INTEGER PRIMARY KEY AUTOINCREMENT,
  si_name  TEXT,
  si_type  TEXT
);
CREATE INDEX style_info_type ON style_info(si_type);

CREATE TABLE size_info (
  s_name   TEXT,
  size_id  INTEGER
);

CREATE TABLE saler_name (
  sa_id   INTEGER PRIMARY KEY AUTOINCREMENT,
  s_name  TEXT
);

CREATE TABLE rate_info (
  r_id    INTEGER PRIMARY KEY AUTOINCREMENT,
  r_name  TEXT,
  r_rate  REAL,
  is_set  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE vip_name (
  v_id    INTEGER PRIMARY KEY AUTOINCREMENT,
  v_name  TEXT,
  p_id    REAL
);

CREATE TABLE vip_info (
  vip_id            INTEGER PRIMARY KEY,   -- assigned by the program
  v_name            TEXT,
  v_rate            REAL,
  v_num             TEXT,
  v_static          TEXT,
  c_name            TEXT,
  c_mib             TEXT,
  c_memo            TEXT,
  been_score        REAL NOT NULL DEFAULT 0,
  score_start_date  TEXT,
  is_ok             INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX vip_info_num ON vip_info(v_num);

CREATE TABLE m_to_s (
  m  REAL,
  s  REAL
);

CREATE TABLE saled_info (
  s_id        INTEGER PRIMARY KEY AUTOINCREMENT,
  ck_no       TEXT,
  g_id        INTEGER,
  s_amount    REAL,
  s_price     REAL,
  s_rate      REAL,
  s_total     REAL,
  check_time  TEXT,
  s_name      TEXT,
  s_memo      TEXT,
  is_ok       INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX saled_info_bill  ON saled_info(ck_no);
CREATE INDEX saled_info_time  ON saled_info(check_time);
CREATE INDEX saled_info_goods ON saled_info(g_id);

CREATE TABLE checkout_info (
  ck_no          TEXT,
  ck_rate        REAL,
  ck_total       REAL,
  get_money      REAL,
  back_money     REAL,
  check_man      TEXT,
  checkout_time  TEXT,
  vip_id         INTEGER,
  is_ok          INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX checkout_info_bill ON checkout_info(ck_no);
CREATE INDEX checkout_info_time ON checkout_info(checkout_time);

CREATE TABLE in_goods (
  i_id         INTEGER PRIMARY KEY AUTOINCREMENT,
  g_id         INTEGER,
  i_amount     REAL,
  i_price      REAL,
  i_time       TEXT,
  update_time  TEXT,
  is_ok        INTEGER NOT NULL DEFAULT 0,
  i_memo       TEXT
);
CREATE INDEX in_goods_goods ON in_goods(g_id);
CREATE INDEX in_goods_time  ON in_goods(i_time);

CREATE TABLE goods_store (
  g_id         INTEGER,
  sg_amount    REAL,
  update_time  TEXT
);
CREATE UNIQUE INDEX goods_store_goods ON goods_store(g_id);

-- Fixed rows the program depends on.
-- Brand 0 holds goods saved without an existing brand; brand lists hide it.
INSERT INTO class_info (c_id, c_name) VALUES (0, '无品牌');
-- Card 0 is the member of every bill settled without a card. Its empty card
-- number never matches a typed one and its NULL state keeps it out of the
-- start-up enabling of cards.
INSERT INTO vip_info (vip_id, v_name, v_rate, v_num, v_static, c_name, c_mib, c_memo, been_score, is_ok)
  VALUES (0, '', 1, '', NULL, '散客', '', '', 0, 0);
-- Sizes in the order of the per-size stock table.
INSERT INTO size_info (s_name, size_id) VALUES
  ('XS', 1), ('S', 2), ('M', 3), ('L', 4), ('XL', 5), ('XXL', 6), ('XXXL', 7),
  ('4XL', 8), ('5XL', 9), ('均码', 10),
  ('26', 20), ('27', 21), ('28', 22), ('29', 23), ('30', 24), ('31', 25),
  ('32', 26), ('33', 27), ('34', 28), ('35', 29), ('36', 30), ('38', 31), ('40', 32),
  ('150', 40), ('155', 41), ('160', 42), ('165', 43), ('170', 44), ('175', 45),
  ('180', 46), ('185', 47), ('190', 48);

PRAGMA user_version = 1;
