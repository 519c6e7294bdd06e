-- The users' password hashes ("pbkdf2-sha256$..."), by login code. Written only by the server's
-- password methods; the server refuses every client statement that names this table.
-- AppUser.uPassword no longer holds a password: the server keeps it empty.
CREATE TABLE AppUserPassword (
    uCode       VARCHAR(255) COLLATE JET NOT NULL,
    uHash       VARCHAR(255) COLLATE JET NOT NULL,
    UNIQUE (uCode)
);
