{ Pellion 1.0 - a list of strings that grows as needed }
unit Pellion;

{$I PELCFG.INC}

interface

const
  PelMaxItems = 4096;

type
  PPelString = ^string;
  TPelList = object
    Count: Integer;
    Items: array[1..PelMaxItems] of PPelString;
    constructor Init;
    destructor Done;
    function Add(const S: string): Integer;
    procedure Insert(Index: Integer; const S: string);
    procedure Delete(Index: Integer);
    function IndexOf(const S: string): Integer;
    function Get(Index: Integer): string;
    procedure Sort;
  end;

implementation

constructor TPelList.Init;
begin
  Count := 0;
end;

destructor TPelList.Done;
begin
  while Count > 0 do Delete(Count);
end;

function TPelList.Add(const S: string): Integer;
begin
  Insert(Count + 1, S);
  Add := Count;
end;

procedure TPelList.Insert(Index: Integer; const S: string);
var
  I: Integer;
begin
  if (Count >= PelMaxItems) or (Index < 1) or (Index > Count + 1) then Exit;
  for I := Count downto Index do Items[I + 1] := Items[I];
  GetMem(Items[Index], Length(S) + 1);
  Items[Index]^ := S;
  Inc(Count);
end;

procedure TPelList.Delete(Index: Integer);
var
  I: Integer;
begin
  if (Index < 1) or (Index > Count) then Exit;
  FreeMem(Items[Index], Length(Items[Index]^) + 1);
  for I := Index to Count - 1 do Items[I] := Items[I + 1];
  Dec(Count);
end;

function TPelList.IndexOf(const S: string): Integer;
var
  I: Integer;
begin
  IndexOf := 0;
  for I := 1 to Count do
    if Items[I]^ = S then
    begin
      IndexOf := I;
      Exit;
    end;
end;

function TPelList.Get(Index: Integer): string;
begin
  if (Index < 1) or (Index > Count) then Get := '' else Get := Items[Index]^;
end;

procedure TPelList.Sort;
var
  I, J: Integer;
  T: PPelString;
begin
  for I := 2 to Count do
  begin
    T := Items[I];
    J := I - 1;
    while (J >= 1) and (Items[J]^ > T^) do
    begin
      Items[J + 1] := Items[J];
      Dec(J);
    end;
    Items[J + 1] := T;
  end;
end;

end.
